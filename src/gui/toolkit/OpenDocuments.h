#pragma once

#include <functional>
#include <vector>

namespace lk {

class CReaderDoc;

// The documents of the open account windows, oldest first. The newest is the
// one the window works on as a whole: the explorer shows its accounts, and the
// folder's follower, the browser bridge and the conflict commands use it, so
// they never disagree on which document counts.
class OpenDocuments
{
public:
    // Told when a document has gone, once the rest are what is left.
    using Change = std::function<void()>;

    void Add(CReaderDoc& document) { m_documents.push_back(&document); }
    void Remove(CReaderDoc& document);
    void OnRemoved(Change removed) { m_removed = std::move(removed); }

    CReaderDoc* Newest() const { return m_documents.empty() ? nullptr : m_documents.back(); }

private:
    std::vector<CReaderDoc*> m_documents;
    Change m_removed;
};

} // namespace lk
