#pragma once

#include "core/platform/FileStamp.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lk {

// Writes numbers little-endian and bytes as they are, at the end of a buffer:
// the stored caches read the same on every machine that runs this program.
class ByteWriter
{
public:
    explicit ByteWriter(std::vector<std::uint8_t>& out) : m_out(out) {}
    void Bytes(std::span<const std::uint8_t> bytes) { m_out.insert(m_out.end(), bytes.begin(), bytes.end()); }
    template <class Number> void Put(Number number)
    {
        for (std::size_t i = 0; i < sizeof(Number); ++i) {
            m_out.push_back(static_cast<std::uint8_t>(static_cast<std::uint64_t>(number) >> (8 * i)));
        }
    }
    // A text of up to 65,535 bytes, after its size.
    void Text(std::string_view text)
    {
        Put(static_cast<std::uint16_t>(text.size()));
        Bytes({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
    }
    // A text of up to 65,535 UTF-16 units, after their count.
    void Text(std::u16string_view text)
    {
        Put(static_cast<std::uint16_t>(text.size()));
        for (const char16_t unit : text) {
            Put(static_cast<std::uint16_t>(unit));
        }
    }
    // A file's stamp, as the stored caches keep it.
    void Put(const FileStamp& stamp)
    {
        Put(stamp.device);
        Put(stamp.inode);
        Put(stamp.size);
        Put(stamp.modified);
        Put(stamp.changed);
    }

private:
    std::vector<std::uint8_t>& m_out;
};

// Reads what a ByteWriter wrote; nothing once the bytes run out.
class ByteReader
{
public:
    explicit ByteReader(std::span<const std::uint8_t> in) : m_in(in) {}
    std::optional<std::span<const std::uint8_t>> Bytes(std::size_t count)
    {
        if (count > m_in.size() - m_at) {
            return std::nullopt;
        }
        const auto bytes = m_in.subspan(m_at, count);
        m_at += count;
        return bytes;
    }
    template <class Number> std::optional<Number> Get()
    {
        const auto bytes = Bytes(sizeof(Number));
        if (!bytes) {
            return std::nullopt;
        }
        std::uint64_t value = 0;
        for (std::size_t i = 0; i < sizeof(Number); ++i) {
            value |= static_cast<std::uint64_t>((*bytes)[i]) << (8 * i);
        }
        return static_cast<Number>(value);
    }
    std::optional<std::string_view> Text()
    {
        const auto size = Get<std::uint16_t>();
        const auto bytes = size ? Bytes(*size) : std::nullopt;
        if (!bytes) {
            return std::nullopt;
        }
        return std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    }
    // A text of UTF-16 units into `text`; false once the bytes run out.
    bool Text(std::u16string& text)
    {
        const auto size = Get<std::uint16_t>();
        const auto bytes = size ? Bytes(std::size_t{*size} * 2) : std::nullopt;
        if (!bytes) {
            return false;
        }
        text.resize(*size);
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(text.data(), bytes->data(), bytes->size());
        } else {
            for (std::size_t i = 0; i < text.size(); ++i) {
                text[i] = static_cast<char16_t>((*bytes)[2 * i] | ((*bytes)[2 * i + 1] << 8));
            }
        }
        return true;
    }
    std::optional<FileStamp> GetStamp()
    {
        const auto device = Get<std::uint64_t>();
        const auto inode = Get<std::uint64_t>();
        const auto size = Get<std::uint64_t>();
        const auto modified = Get<std::int64_t>();
        const auto changed = Get<std::int64_t>();
        if (!device || !inode || !size || !modified || !changed) {
            return std::nullopt;
        }
        return FileStamp{*device, *inode, *size, *modified, *changed};
    }
    bool AtEnd() const { return m_at == m_in.size(); }
    std::size_t Remaining() const { return m_in.size() - m_at; }

private:
    std::span<const std::uint8_t> m_in;
    std::size_t m_at = 0;
};

} // namespace lk
