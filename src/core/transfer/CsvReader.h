#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lk {

// Reads the rows of a CSV text as the password keepers and browsers write it
// (RFC 4180): fields separated by commas, rows ended by CR LF, LF or a lone CR,
// a field in double quotes holding commas, line breaks and doubled quotes. A
// UTF-8 byte-order mark in front of the first row is not part of it.
//
// The reader never refuses a text: writers that are not strict are met halfway.
// A quote inside an unquoted field is kept as it is, text after a closing quote
// up to the next comma belongs to the field, and a quoted field left open runs
// to the end of the text. Line breaks inside quotes are kept as written.
//
// A row keeps at most `mostFields` fields; the rest of it is read over and not
// kept, so that a file of commas alone cannot make a field of every byte.
class CsvReader
{
public:
    // Far more columns than any export of accounts has (Bitwarden's has 11).
    static constexpr std::size_t kMostFields = 1000;

    explicit CsvReader(std::string_view text, std::size_t mostFields = kMostFields);

    // The next row's fields, or nothing when the text is used up. A text that
    // ends with a line break has no empty row after it.
    std::optional<std::vector<std::string>> NextRow();

    // Whether the row that NextRow gave last had more fields than it kept.
    bool LastRowWasCut() const { return lastRowCut_; }

private:
    // Reads one field from the current position; true when the row goes on
    // after it (a comma followed it).
    bool ReadField(std::string& field);
    // Steps over a line break at the current position, if there is one.
    void SkipLineBreak();

    std::string_view text_;
    std::size_t position_ = 0;
    std::size_t mostFields_;
    bool lastRowCut_ = false;
    // Where the fields past the row's limit are read to, one at a time.
    std::string overflow_;
};

} // namespace lk
