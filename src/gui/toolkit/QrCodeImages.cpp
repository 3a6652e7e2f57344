/*
 * Turns a Qt picture into tightly packed 8-bit grey rows, hands them to the QR reader, and wipes
 * the grey copies afterwards. Pictures with an alpha channel are first painted onto white, so a
 * see-through background reads as light. Screen grabs take the same path one screen at a time, and
 * their texts are gathered into one result.
 */
#include "gui/toolkit/QrCodeImages.h"

#include "core/platform/WipeMemory.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <cstdint>
#include <vector>

namespace lk {
namespace {

// RGB32 has no alpha, so filling it white and painting over it blends transparent pixels into
// white rather than keeping whatever colour they hold.
QImage OnWhite(const QImage& picture)
{
    QImage flat(picture.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    QPainter painter(&flat);
    painter.drawImage(QPoint(0, 0), picture);
    painter.end();
    return flat;
}

QImage GreyPicture(const QImage& picture)
{
    if (picture.hasAlphaChannel()) {
        return OnWhite(picture).convertToFormat(QImage::Format_Grayscale8);
    }
    return picture.convertToFormat(QImage::Format_Grayscale8);
}

// The picture's rows one after the other: Qt pads each row to a multiple of
// four bytes, the decoder wants none.
std::vector<std::uint8_t> PackedRows(const QImage& grey)
{
    const auto width = static_cast<std::size_t>(grey.width());
    // Example: a 21×21 grey image has rows padded to 24 bytes; the packed buffer holds 441 bytes,
    // and each row is copied without its 3 padding bytes.
    std::vector<std::uint8_t> pixels(width * static_cast<std::size_t>(grey.height()));
    for (int row = 0; row < grey.height(); ++row) {
        const uchar* line = grey.constScanLine(row);
        std::copy(line, line + width, pixels.begin() + static_cast<std::ptrdiff_t>(width * row));
    }
    return pixels;
}

void Wipe(std::vector<std::uint8_t>& pixels)
{
    WipeMemory(pixels.data(), pixels.size());
}

} // namespace

QrCodeTexts ReadQrCodes(const QImage& picture)
{
    if (picture.isNull()) {
        return {};
    }
    // The picture shows a secret: the copies made here are wiped once read.
    QImage grey = GreyPicture(picture);
    std::vector<std::uint8_t> pixels = PackedRows(grey);
    QrCodeReader reader;
    QrCodeTexts texts =
        reader.Read({static_cast<std::size_t>(grey.width()), static_cast<std::size_t>(grey.height()), pixels});
    Wipe(pixels);
    // A picture that is already Grayscale8 may come back sharing its data; wiping it then would
    // erase the caller's picture, so only a separate copy is wiped.
    if (grey.constBits() != picture.constBits()) {
        WipeMemory(grey.bits(), static_cast<std::size_t>(grey.sizeInBytes()));
    }
    return texts;
}

QList<QImage> GrabScreens()
{
    QList<QImage> pictures;
    for (QScreen* screen : QGuiApplication::screens()) {
        pictures.append(screen->grabWindow(0).toImage());
    }
    return pictures;
}

QrCodeTexts ReadQrCodesOnScreens(const QList<QImage>& screens)
{
    QrCodeTexts all;
    for (const QImage& screen : screens) {
        QrCodeTexts found = ReadQrCodes(screen);
        for (const std::string& text : found.Texts()) {
            all.Add(text);
        }
    }
    return all;
}

} // namespace lk
