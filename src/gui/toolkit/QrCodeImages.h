#pragma once

#include "core/otp/QrCodeReader.h"

#include <QImage>
#include <QList>

namespace lk {

// The texts of the QR codes in a picture as Qt holds it (a loaded image file or
// a grab of a screen), whatever its pixel format. Transparent parts count as
// white: a QR code saved with a transparent background is still read.
QrCodeTexts ReadQrCodes(const QImage& picture);

// A picture of each screen, as the windows show them now. A screen the
// platform does not let the program read (a Wayland session, the offscreen
// platform) gives a null image.
QList<QImage> GrabScreens();

// The texts of the QR codes on every screen; none when no screen could be read.
QrCodeTexts ReadQrCodesOnScreens(const QList<QImage>& screens);

} // namespace lk
