/*
 * Finds QR codes in a greyscale picture with zbar and keeps their texts in a QrCodeTexts, which
 * wipes them when it is cleared, reassigned or destroyed. The constructor makes one scanner and
 * sets it to decode QR codes alone. Read checks the picture's size and wraps the caller's pixels
 * in a zbar image without copying them. It then scans the image, copies out the text of each QR
 * symbol and wipes zbar's buffer after each copy.
 */
#include "core/otp/QrCodeReader.h"

#include "core/platform/WipeMemory.h"

#include <zbar.h>

namespace lk {

QrCodeTexts::~QrCodeTexts()
{
    Wipe();
}

QrCodeTexts& QrCodeTexts::operator=(QrCodeTexts&& other) noexcept
{
    // Self-assignment is skipped, because Wipe would otherwise destroy the very texts being moved
    // in.
    if (this != &other) {
        Wipe();
        m_texts = std::move(other.m_texts);
        // This leaves the source empty, whatever a moved-from vector holds, so its own destructor
        // has nothing to wipe.
        other.m_texts.clear();
    }
    return *this;
}

void QrCodeTexts::Wipe() noexcept
{
    for (std::string& text : m_texts) {
        WipeMemory(text.data(), text.size());
    }
    m_texts.clear();
}

struct QrCodeReader::Scanner
{
    struct Destroy
    {
        // One deleter type, overloaded for both kinds of zbar handle, serves both the scanner and
        // each picture's image.
        void operator()(zbar::zbar_image_scanner_t* scanner) const { zbar::zbar_image_scanner_destroy(scanner); }
        void operator()(zbar::zbar_image_t* image) const { zbar::zbar_image_destroy(image); }
    };

    std::unique_ptr<zbar::zbar_image_scanner_t, Destroy> handle{zbar::zbar_image_scanner_create()};
};

QrCodeReader::QrCodeReader() : m_scanner(std::make_unique<Scanner>())
{
    if (m_scanner->handle) {
        // Every symbol kind is turned off first and then QR codes alone are turned on, so barcodes
        // in the picture are not decoded.
        zbar::zbar_image_scanner_set_config(m_scanner->handle.get(), zbar::ZBAR_NONE, zbar::ZBAR_CFG_ENABLE, 0);
        zbar::zbar_image_scanner_set_config(m_scanner->handle.get(), zbar::ZBAR_QRCODE, zbar::ZBAR_CFG_ENABLE, 1);
    }
}

QrCodeReader::~QrCodeReader() = default;

namespace {

bool IsReadable(const GreyImage& image)
{
    if (image.width == 0 || image.height == 0 || image.width > QrCodeReader::kMaxPixels ||
        image.height > QrCodeReader::kMaxPixels / image.width) {
        return false;
    }
    // The picture needs one byte per pixel, as the Y800 format set below reads it.
    return image.pixels.size() == image.width * image.height;
}

} // namespace

QrCodeTexts QrCodeReader::Read(const GreyImage& image)
{
    QrCodeTexts found;
    // When the scanner could not be created, Read gives no texts instead of failing.
    if (!m_scanner->handle || !IsReadable(image)) {
        return found;
    }
    const std::unique_ptr<zbar::zbar_image_t, Scanner::Destroy> picture(zbar::zbar_image_create());
    if (!picture) {
        return found;
    }
    zbar::zbar_image_set_format(picture.get(), zbar_fourcc('Y', '8', '0', '0'));
    zbar::zbar_image_set_size(picture.get(), static_cast<unsigned>(image.width), static_cast<unsigned>(image.height));
    // The decoder only reads the caller's bytes and frees nothing of them.
    zbar::zbar_image_set_data(picture.get(), image.pixels.data(), image.pixels.size(), nullptr);
    // Zero means no symbol was found and a negative value means an error; both give no texts.
    if (zbar::zbar_scan_image(m_scanner->handle.get(), picture.get()) <= 0) {
        return found;
    }
    for (const zbar::zbar_symbol_t* symbol = zbar::zbar_image_first_symbol(picture.get()); symbol != nullptr;
         symbol = zbar::zbar_symbol_next(symbol)) {
        if (zbar::zbar_symbol_get_type(symbol) != zbar::ZBAR_QRCODE) {
            continue;
        }
        const char* data = zbar::zbar_symbol_get_data(symbol);
        const std::size_t length = zbar::zbar_symbol_get_data_length(symbol);
        found.Add(std::string(data, length));
        // The decoder's own copy is heap memory it frees without wiping; the
        // secret in it goes now rather than whenever that memory is reused.
        WipeMemory(const_cast<char*>(data), length);
    }
    return found;
}

} // namespace lk
