/*
 * Splits a CSV text into rows, one per NextRow call, reading forward over a view of the text,
 * which must outlive the reader. NextRow asks ReadField for fields until one has no comma after
 * it, then SkipLineBreak steps over the break that ReadField left in place.
 */
#include "core/transfer/CsvReader.h"

#include <algorithm>

namespace lk {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool IsLineBreak(char c)
{
    return c == '\n' || c == '\r';
}

} // namespace

// A limit of zero becomes one, so every row keeps at least its first field.
CsvReader::CsvReader(std::string_view text, std::size_t mostFields)
    : text_(text), mostFields_(std::max<std::size_t>(mostFields, 1))
{
    if (text_.starts_with(kByteOrderMark)) {
        text_.remove_prefix(kByteOrderMark.size());
    }
}

std::optional<std::vector<std::string>> CsvReader::NextRow()
{
    // With "a\n", the first row ends at position 2, equal to the size, so no empty row follows.
    if (position_ >= text_.size()) {
        return std::nullopt;
    }
    std::vector<std::string> row;
    lastRowCut_ = false;
    for (bool more = true; more;) {
        if (row.size() < mostFields_) {
            more = ReadField(row.emplace_back());
            continue;
        }
        // Past the limit each field is read into overflow_, cleared before the next, and dropped.
        lastRowCut_ = true;
        overflow_.clear();
        more = ReadField(overflow_);
    }
    overflow_.clear();
    // A very long dropped field would otherwise keep its memory until the next cut row.
    overflow_.shrink_to_fit();
    SkipLineBreak();
    return row;
}

void CsvReader::SkipLineBreak()
{
    if (position_ >= text_.size() || !IsLineBreak(text_[position_])) {
        return;
    }
    // CR LF is one break; so is a lone CR, as older spreadsheets wrote them.
    if (text_[position_] == '\r' && position_ + 1 < text_.size() && text_[position_ + 1] == '\n') {
        ++position_;
    }
    ++position_;
}

bool CsvReader::ReadField(std::string& field)
{
    if (position_ < text_.size() && text_[position_] == '"') {
        ++position_;
        while (position_ < text_.size()) {
            const char c = text_[position_];
            if (c == '"') {
                if (position_ + 1 < text_.size() && text_[position_ + 1] == '"') {
                    field.push_back('"');
                    position_ += 2;
                    continue;
                }
                ++position_;
                break;
            }
            field.push_back(c);
            ++position_;
        }
    }
    // An unquoted field, or whatever follows a closing quote, runs to the next
    // comma or line break.
    while (position_ < text_.size()) {
        const char c = text_[position_];
        if (c == ',') {
            ++position_;
            return true;
        }
        if (IsLineBreak(c)) {
            return false;
        }
        field.push_back(c);
        ++position_;
    }
    return false;
}

} // namespace lk
