#include "support/QrPicture.h"

#include <fstream>
#include <stdexcept>
#include <string>

namespace lk::test {
namespace {

// The fixture holds the code's modules, one line a row, '#' dark and '.' light.
// It was made once with qrencode 4.1.1 (`qrencode -t ASCII -m 0 -l M` and the
// text above), each of its two-character modules folded into one; the tests
// need no encoder of their own.
std::vector<std::string> FixtureModules()
{
    std::ifstream file(LK_QR_FIXTURE);
    std::vector<std::string> rows;
    for (std::string row; std::getline(file, row);) {
        if (!row.empty()) {
            rows.push_back(row);
        }
    }
    if (rows.empty()) {
        throw std::runtime_error("the QR fixture " LK_QR_FIXTURE " is missing");
    }
    return rows;
}

} // namespace

QrPicture DrawFixtureQrCode(const QrDrawing& drawing)
{
    const std::vector<std::string> modules = FixtureModules();
    const std::size_t scale = static_cast<std::size_t>(drawing.pixelsPerModule);
    const std::size_t quiet = static_cast<std::size_t>(drawing.quietModules) * scale;
    const std::size_t side = modules.size() * scale;
    const std::size_t copies = static_cast<std::size_t>(drawing.copies);

    QrPicture picture;
    picture.width = quiet + copies * (side + quiet);
    picture.height = side + 2 * quiet;
    picture.pixels.assign(picture.width * picture.height, drawing.light);
    for (std::size_t copy = 0; copy < copies; ++copy) {
        const std::size_t left = quiet + copy * (side + quiet);
        for (std::size_t y = 0; y < side; ++y) {
            for (std::size_t x = 0; x < side; ++x) {
                if (modules[y / scale][x / scale] == '#') {
                    picture.pixels[(quiet + y) * picture.width + left + x] = drawing.dark;
                }
            }
        }
    }
    return picture;
}

} // namespace lk::test
