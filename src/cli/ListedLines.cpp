/*
 * Gathers listing lines into one batch string and writes it out each time it reaches about 64 KiB,
 * and once more when the object is destroyed, wiping the batch at the end.
 */
#include "cli/ListedLines.h"

#include "cli/NotProtectedMark.h"
#include "core/explorer/ConflictMark.h"
#include "core/platform/TextConversion.h"
#include "core/platform/WipeMemory.h"

namespace lk::cli {
namespace {

// About as much as a pipe takes at once.
constexpr std::size_t kBatchBytes = std::size_t{64} * 1024;

} // namespace

ListedLines::~ListedLines()
{
    // The last, partial batch is written before the wipe, so no line is lost.
    Write();
    WipeWhole(m_batch);
}

void ListedLines::Add(std::u16string_view name, bool notProtected, bool inConflict)
{
    // m_name is reused for every name, converted in place before being appended.
    ToEightBit(name, m_name);
    m_batch += m_name;
    if (notProtected) {
        m_batch += kNotProtectedMark;
    }
    if (inConflict) {
        m_batch += kConflictMark;
    }
    m_batch.push_back('\n');
    // Checked after each line is added, so a batch can run past kBatchBytes by up to one line.
    if (m_batch.size() >= kBatchBytes) {
        Write();
    }
}

void ListedLines::Write()
{
    m_out << m_batch;
    m_batch.clear();
}

} // namespace lk::cli
