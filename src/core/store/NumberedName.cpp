/*
 * Tries " (2)", " (3)" and so on until `taken` refuses a name.
 */
#include "core/store/NumberedName.h"

#include "core/platform/TextConversion.h"
#include "core/store/FieldReadLimits.h"

namespace lk {

std::u16string NumberedName(std::u16string_view name, const NameTaken& taken)
{
    for (unsigned number = 2;; ++number) {
        const std::u16string suffix = u" (" + FromEightBit(std::to_string(number)) + u")";
        // " (2)" is four units, so the name is cut to kAccountBoxLimit minus four.
        std::u16string numbered(CutWide(name, kAccountBoxLimit - suffix.size()));
        numbered += suffix;
        if (!taken(numbered)) {
            return numbered;
        }
    }
}

} // namespace lk
