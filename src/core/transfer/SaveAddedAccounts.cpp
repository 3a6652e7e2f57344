/*
 * Splits the added accounts into batches of batchSize and copies each batch's answers from the
 * saver into one result, in the accounts' order.
 */
#include "core/transfer/SaveAddedAccounts.h"

#include <algorithm>

namespace lk {

std::vector<bool> SaveInBatches(const SaveAddedAccounts& saveAll, std::span<AccountRecord* const> added,
                                std::size_t batchSize)
{
    // Zero would never advance the loop, so it becomes one.
    batchSize = std::max<std::size_t>(batchSize, 1);
    std::vector<bool> saved(added.size(), false);
    for (std::size_t first = 0; first < added.size(); first += batchSize) {
        const std::span<AccountRecord* const> batch = added.subspan(first, std::min(batchSize, added.size() - first));
        const std::vector<bool> answers = saveAll(batch);
        // Extra answers are ignored; accounts left unanswered stay false.
        const std::size_t answered = std::min(answers.size(), batch.size());
        for (std::size_t i = 0; i < answered; ++i) {
            saved[first + i] = answers[i];
        }
    }
    return saved;
}

} // namespace lk
