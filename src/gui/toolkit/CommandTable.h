#pragma once

#include <algorithm>
#include <span>

namespace lk {

// One command a target answers, and what answering it does. A target keeps a
// single table of these for both Handles and OnCommand, so that what it offers
// and what it carries out cannot drift apart.
template <class Target>
struct CommandEntry
{
    int id;
    void (*run)(Target&);
    // When set, the command is offered only while this holds; a command routed
    // to the target regardless still runs, as a menu item's accelerator may.
    bool (*available)(const Target&) = nullptr;
};

template <class Target>
[[nodiscard]] const CommandEntry<Target>* FindInTable(std::span<const CommandEntry<Target>> table, int id)
{
    const auto entry =
        std::ranges::find_if(table, [id](const CommandEntry<Target>& candidate) { return candidate.id == id; });
    return entry == table.end() ? nullptr : &*entry;
}

template <class Target>
[[nodiscard]] bool TableHandles(std::span<const CommandEntry<Target>> table, const Target& target, int id)
{
    const CommandEntry<Target>* entry = FindInTable(table, id);
    return entry != nullptr && (entry->available == nullptr || entry->available(target));
}

// Runs the entry for `id` on `target`; false, doing nothing, when the table has none.
template <class Target>
bool RunFromTable(std::span<const CommandEntry<Target>> table, Target& target, int id)
{
    const CommandEntry<Target>* entry = FindInTable(table, id);
    if (entry == nullptr) {
        return false;
    }
    entry->run(target);
    return true;
}

} // namespace lk
