#pragma once

#include "core/platform/TextConversion.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <string>
#include <string_view>

namespace lk {

// Conversions between the core's two text forms and Qt's strings. Qt and the
// core both hold wide text as UTF-16, so the wide conversions are exact.

inline QString ToQString(std::u16string_view text)
{
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

inline QString EightBitToQString(std::string_view text)
{
    return ToQString(FromEightBit(text));
}

inline std::u16string ToU16(const QString& text)
{
    return std::u16string(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size()));
}

// A file name as the file system spells it (bytes in the locale's encoding).
inline QString FileNameText(const std::string& fileName)
{
    return QFile::decodeName(QByteArray::fromStdString(fileName));
}

} // namespace lk
