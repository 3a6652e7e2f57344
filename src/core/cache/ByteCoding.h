#pragma once

#include "core/platform/FileStamp.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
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
    // A file's stamp, as both stored caches keep it.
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

private:
    std::span<const std::uint8_t> m_in;
    std::size_t m_at = 0;
};

} // namespace lk
