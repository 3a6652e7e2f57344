#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace lk::test {

// The text of the QR code in tests/fixtures/otpauth-qr.txt: a two-factor URI
// whose label and issuer are percent-encoded.
inline constexpr std::string_view kFixtureQrText =
    "otpauth://totp/Example%20Bank:alice%40example.com?secret=JBSWY3DPEHPK3PXP&issuer=Example%20Bank";

// A grey-scale picture drawn by a test: one byte per pixel, rows from the top.
struct QrPicture
{
    std::size_t width = 0;
    std::size_t height = 0;
    std::vector<std::uint8_t> pixels;
};

// How the fixture's QR code is drawn.
struct QrDrawing
{
    int pixelsPerModule = 4;
    // The light border around the code, in modules; readers want four.
    int quietModules = 4;
    std::uint8_t dark = 0;
    std::uint8_t light = 255;
    // Copies of the code side by side.
    int copies = 1;
};

// The fixture's QR code drawn as asked.
QrPicture DrawFixtureQrCode(const QrDrawing& drawing);

} // namespace lk::test
