#include "core/ports/DesktopPort.h"

#include "core/ports/Captions.h"
#include "core/ports/UnopenedFilesMessage.h"

namespace lk {
namespace {

// A message box must fit on the screen; the rest are counted.
constexpr std::size_t kMostNamedInAMessage = 20;

} // namespace

void DesktopPort::ShowUnopenedFiles(const std::vector<std::string>& fileNames)
{
    ShowMessage(UnopenedFilesMessage(fileNames, kMostNamedInAMessage), kErrorCaption, Owner::None);
}

} // namespace lk
