/*
 * Tests QrCodeReader on grey pictures with one byte per pixel, drawn by DrawFixtureQrCode and
 * handed to Read as width, height and pixels. Read returns QrCodeTexts, which holds one text for
 * each code found, so two identical codes give the text twice. A picture whose byte count doesn't
 * match its size, or whose size can't be multiplied out, gives an empty result.
 */
#include "core/otp/QrCodeReader.h"

#include "support/QrPicture.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace lk {
namespace {

using test::DrawFixtureQrCode;
using test::kFixtureQrText;
using test::QrDrawing;
using test::QrPicture;

// Runs a new reader on one picture and returns its texts.
std::vector<std::string> ReadTexts(const QrPicture& picture)
{
    QrCodeReader reader;
    const QrCodeTexts texts = reader.Read({picture.width, picture.height, picture.pixels});
    return texts.Texts();
}

struct DrawnCase
{
    const char* name;
    QrDrawing drawing;
    std::vector<std::string> expected;
};

// gtest prints this name for a failing case instead of the struct's bytes.
void PrintTo(const DrawnCase& drawn, std::ostream* out)
{
    *out << drawn.name;
}

class QrCodeReaderDrawn : public testing::TestWithParam<DrawnCase>
{};

TEST_P(QrCodeReaderDrawn, FindsWhatTheCodeHolds)
{
    EXPECT_EQ(ReadTexts(DrawFixtureQrCode(GetParam().drawing)), GetParam().expected);
}

const std::string kText(kFixtureQrText);

INSTANTIATE_TEST_SUITE_P(
    Pictures, QrCodeReaderDrawn,
    testing::Values(DrawnCase{"SmallCode", {.pixelsPerModule = 2}, {kText}},
                    DrawnCase{"LargeCode", {.pixelsPerModule = 12}, {kText}},
                    // A dark theme's screen: grey on grey rather than black on white.
                    DrawnCase{"LowContrast", {.pixelsPerModule = 4, .dark = 70, .light = 190}, {kText}},
                    DrawnCase{"TwoCodesSideBySide", {.pixelsPerModule = 4, .copies = 2}, {kText, kText}},
                    DrawnCase{"NoCodeDrawn", {.pixelsPerModule = 4, .copies = 0}, {}}),
    [](const testing::TestParamInfo<DrawnCase>& info) { return std::string(info.param.name); });

TEST(QrCodeReader, FindsNothingInAnEmptyPicture)
{
    // A default QrPicture has no pixels; reading it gives no text.
    EXPECT_TRUE(ReadTexts({}).empty());
}

TEST(QrCodeReader, ReadsNothingWhenTheBytesAreNotTheSize)
{
    QrPicture picture = DrawFixtureQrCode({});
    picture.pixels.pop_back();
    EXPECT_TRUE(ReadTexts(picture).empty());
    picture.pixels.resize(picture.pixels.size() + 2);
    // The pixel count must equal width times height: one byte short, and, after adding two, one
    // byte over, both give nothing.
    EXPECT_TRUE(ReadTexts(picture).empty());
}

TEST(QrCodeReader, RefusesAPictureTooLargeForItsSizesToMultiply)
{
    QrCodeReader reader;
    const std::vector<std::uint8_t> pixels(16, 255);
    const std::size_t huge = std::size_t{1} << 33;
    // 2^33 times 2^33 is 2^66, which wraps to 0 in a 64-bit size_t, so Read must catch the
    // overflow rather than trust the product. A height of 0 doesn't overflow, but 0 pixels don't
    // match the 16 given.
    EXPECT_TRUE(reader.Read({huge, huge, pixels}).empty());
    EXPECT_TRUE(reader.Read({huge, 0, pixels}).empty());
}

TEST(QrCodeReader, OneReaderReadsOnePictureAfterAnother)
{
    QrCodeReader reader;
    const QrPicture code = DrawFixtureQrCode({});
    const QrPicture blank = DrawFixtureQrCode({.copies = 0});
    EXPECT_EQ(reader.Read({code.width, code.height, code.pixels}).Texts().size(), 1U);
    // The same reader reads the code again after the blank picture, so a blank read leaves nothing
    // behind that blocks the next one.
    EXPECT_TRUE(reader.Read({blank.width, blank.height, blank.pixels}).empty());
    EXPECT_EQ(reader.Read({code.width, code.height, code.pixels}).Texts().size(), 1U);
}

TEST(QrCodeTexts, MovesKeepTheTexts)
{
    QrCodeTexts texts;
    texts.Add("otpauth://totp/a?secret=AAAA");
    // Moving, by construction and by assignment, carries the one text over.
    QrCodeTexts moved(std::move(texts));
    EXPECT_EQ(moved.Texts().size(), 1U);
    QrCodeTexts assigned;
    assigned = std::move(moved);
    EXPECT_EQ(assigned.Texts().size(), 1U);
}

} // namespace
} // namespace lk
