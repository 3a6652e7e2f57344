/*
 * Removing a document drops every pointer to it, then tells the listener.
 */
#include "gui/toolkit/OpenDocuments.h"

#include <algorithm>

namespace lk {

void OpenDocuments::Remove(CReaderDoc& document)
{
    std::erase(m_documents, &document);
    if (m_removed) {
        m_removed();
    }
}

} // namespace lk
