/*
 * Gives StoreRefusal its own error category, so a refusal travels in the same std::error_code as a
 * system error and its message reads as a sentence for the user.
 */
#include "core/document/StoreWrite.h"

#include <string>

namespace lk {
namespace {

class StoreRefusalCategoryImpl final : public std::error_category
{
public:
    const char* name() const noexcept override { return "store"; }
    std::string message(int value) const override
    {
        // A value outside the enumeration, such as 0, falls through the switch to the general text
        // below.
        switch (static_cast<StoreRefusal>(value)) {
        case StoreRefusal::Locked:
            return "The store is protected and locked.";
        case StoreRefusal::NotEncrypted:
            return "The account could not be encrypted.";
        case StoreRefusal::ChangedMeanwhile:
            return "Its file was changed meanwhile.";
        case StoreRefusal::ProtectionChanged:
            return "Another program has changed the protection of the store since it was unlocked here.";
        case StoreRefusal::KeyFileMissing:
            return "The key file Protection.key is missing, though the data folder holds protected account files.";
        }
        return "The store refused the write.";
    }
};

} // namespace

const std::error_category& StoreRefusalCategory()
{
    // The function-local static is built once, on first use, and every refusal's error_code refers
    // to this one object.
    static const StoreRefusalCategoryImpl category;
    return category;
}

std::error_code make_error_code(StoreRefusal refusal)
{
    return {static_cast<int>(refusal), StoreRefusalCategory()};
}

} // namespace lk
