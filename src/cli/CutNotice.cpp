/*
 * Reports on standard error, on one line and joined by commas, the values that CutBoxes says were
 * shortened to fit the form's boxes.
 */
#include "cli/CutNotice.h"

namespace lk::cli {

void TellCutValues(const FormBoxes& typed, std::ostream& err)
{
    const std::vector<std::string_view> cut = CutBoxes(typed);
    if (cut.empty()) {
        return;
    }
    err << "ledgerkeeper-cli: cut to fit the form's boxes: ";
    for (std::size_t i = 0; i < cut.size(); ++i) {
        err << (i == 0 ? "" : ", ") << cut[i];
    }
    err << '\n';
}

} // namespace lk::cli
