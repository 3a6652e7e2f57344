#pragma once

#include <ostream>
#include <string>
#include <string_view>

namespace lk::cli {

// The lines that list and search print, one an account: its name, then the
// marks of an account whose file is not protected in a protected store and of
// one in conflict. They go to the output a batch at a time, not each in a write
// of its own: a hundred thousand writes take longer than the rest of a listing
// when the output is a pipe. The batch is wiped once written.
class ListedLines
{
public:
    explicit ListedLines(std::ostream& out) : m_out(out) {}
    ListedLines(const ListedLines&) = delete;
    ListedLines& operator=(const ListedLines&) = delete;
    // Writes the lines not written yet.
    ~ListedLines();

    void Add(std::u16string_view name, bool notProtected = false, bool inConflict = false);

private:
    void Write();

    std::ostream& m_out;
    std::string m_batch;
    // Each name in turn, before it joins the batch.
    std::string m_name;
};

} // namespace lk::cli
