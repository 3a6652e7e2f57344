#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace lk {

// A grey-scale picture as the QR decoder reads it: one byte per pixel (0 black,
// 255 white), `width` bytes a row, the rows from the top, no padding between them.
struct GreyImage
{
    std::size_t width = 0;
    std::size_t height = 0;
    std::span<const std::uint8_t> pixels;
};

// The texts of the QR codes found in a picture. A two-factor code's QR code
// holds its secret, so the texts are wiped when this goes away.
class QrCodeTexts
{
public:
    QrCodeTexts() = default;
    ~QrCodeTexts();
    QrCodeTexts(QrCodeTexts&& other) noexcept = default;
    QrCodeTexts& operator=(QrCodeTexts&& other) noexcept;
    QrCodeTexts(const QrCodeTexts&) = delete;
    QrCodeTexts& operator=(const QrCodeTexts&) = delete;

    void Add(std::string text) { m_texts.push_back(std::move(text)); }
    const std::vector<std::string>& Texts() const { return m_texts; }
    bool empty() const { return m_texts.empty(); }

private:
    void Wipe() noexcept;

    std::vector<std::string> m_texts;
};

// Finds QR codes in pictures (a saved image, a grab of the screen) with zbar.
// Only QR codes: a bar code elsewhere in a screen grab is no two-factor secret,
// and looking for the other symbologies would only slow a large grab down.
class QrCodeReader
{
public:
    QrCodeReader();
    ~QrCodeReader();
    QrCodeReader(const QrCodeReader&) = delete;
    QrCodeReader& operator=(const QrCodeReader&) = delete;

    // The texts of every QR code in the picture, in the order the decoder met
    // them; none when it has none, is empty, or its bytes are not width times
    // height (which no caller should pass, so nothing is read past them).
    QrCodeTexts Read(const GreyImage& image);

    // The largest picture read, in pixels: bigger than any desktop of several
    // screens, and within what the decoder's unsigned sizes hold.
    static constexpr std::size_t kMaxPixels = std::size_t{1} << 28;

private:
    struct Scanner;
    std::unique_ptr<Scanner> m_scanner;
};

} // namespace lk
