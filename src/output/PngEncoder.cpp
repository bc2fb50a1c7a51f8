/*
 * Encodes pixels as an 8-bit PNG, using the low 24 bits as RGB and ignoring the top byte. The
 * image is paletted when it has at most 256 colours; otherwise it is RGB with every row
 * Sub-filtered. The resolution goes into a pHYs chunk. Rows are cut into pieces of 256, filtered
 * through RowFilter and deflated as raw blocks on two threads. The pieces are then joined behind
 * one zlib header, with an Adler-32 combined from their own checksums.
 */
#include "output/PngEncoder.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string_view>
#include <system_error>
#include <thread>
#include <unordered_map>

namespace kvx::output {

namespace {

constexpr std::size_t kMaxPaletteColours = 256;
// Rows per piece that is deflated on its own (pieces are joined into one stream).
constexpr std::int32_t kRowsPerPiece = 256;

// PNG stores its integers big-endian.
void putU32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    out.push_back(static_cast<std::uint8_t>(value >> 24));
    out.push_back(static_cast<std::uint8_t>(value >> 16));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
    out.push_back(static_cast<std::uint8_t>(value));
}

void putChunk(std::vector<std::uint8_t>& out, std::string_view type, const std::uint8_t* data, std::size_t size) {
    // The CRC covers the chunk type and data but not the length.
    putU32(out, static_cast<std::uint32_t>(size));
    const std::size_t start = out.size();
    out.insert(out.end(), type.begin(), type.end());
    out.insert(out.end(), data, data + size);
    putU32(out, static_cast<std::uint32_t>(
                    crc32(0, out.data() + start, static_cast<uInt>(out.size() - start))));
}

// The picture's colours in order of appearance, or an empty list when there
// are more than a palette holds.
std::vector<std::uint32_t> paletteOf(const std::uint32_t* pixels, std::int32_t width, std::int32_t height,
                                     std::size_t stride) {
    std::vector<std::uint32_t> colours;
    // With 4096 slots for at most 256 colours, probe chains stay short and the table never fills.
    std::array<std::int32_t, 4096> slots;  // open addressing on the colour, -1 free
    slots.fill(-1);
    for (std::int32_t y = 0; y < height; ++y) {
        const std::uint32_t* row = pixels + static_cast<std::size_t>(y) * stride;
        // The complement of the first colour always differs from it, so each row's first pixel is
        // always looked up.
        std::uint32_t previous = ~(row[0] & 0xFFFFFFu);
        for (std::int32_t x = 0; x < width; ++x) {
            const std::uint32_t colour = row[x] & 0xFFFFFFu;
            if (colour == previous)
                continue;
            previous = colour;
            // A multiplicative hash whose top 12 bits pick a slot from 0 to 4095. A taken slot
            // moves the search to the next one, wrapping at the end.
            std::uint32_t slot = (colour * 2654435761u) >> 20;
            while (slots[slot] >= 0 && colours[static_cast<std::size_t>(slots[slot])] != colour)
                slot = (slot + 1) & 4095;
            if (slots[slot] < 0) {
                // The 257th distinct colour ends the search with an empty list, which selects RGB
                // output.
                if (colours.size() == kMaxPaletteColours)
                    return {};
                slots[slot] = static_cast<std::int32_t>(colours.size());
                colours.push_back(colour);
            }
        }
    }
    return colours;
}

// The filtered bytes of a run of rows: each row a filter byte and its samples.
class RowFilter {
public:
    RowFilter(const std::uint32_t* pixels, std::int32_t width, std::size_t stride, const std::vector<std::uint32_t>& palette)
        : m_pixels(pixels), m_width(width), m_stride(stride), m_palette(palette) {
        // The palette must hold every colour of the filtered rows, or the lookups with at() throw.
        // The filter keeps a reference to it, so the palette must outlive the filter.
        for (std::size_t i = 0; i < palette.size(); ++i)
            m_index[palette[i]] = static_cast<std::uint8_t>(i);
    }

    // A width of 100 gives 101 bytes per row paletted, or 301 in RGB.
    std::size_t rowBytes() const { return 1 + static_cast<std::size_t>(m_width) * (m_palette.empty() ? 3 : 1); }

    void filterRows(std::int32_t first, std::int32_t count, std::uint8_t* out) const {
        for (std::int32_t y = first; y < first + count; ++y) {
            const std::uint32_t* row = m_pixels + static_cast<std::size_t>(y) * m_stride;
            if (!m_palette.empty()) {
                *out++ = 0;  // indices as they are
                // The index is looked up again only when the colour changes along the row.
                std::uint32_t colour = row[0] & 0xFFFFFFu;
                std::uint8_t index = m_index.at(colour);
                for (std::int32_t x = 0; x < m_width; ++x) {
                    if ((row[x] & 0xFFFFFFu) != colour) {
                        colour = row[x] & 0xFFFFFFu;
                        index = m_index.at(colour);
                    }
                    *out++ = index;
                }
                continue;
            }
            *out++ = 1;  // each sample less the one to its left: plain runs become zeros
            std::uint8_t left[3] = {0, 0, 0};
            for (std::int32_t x = 0; x < m_width; ++x) {
                const std::uint8_t rgb[3] = {static_cast<std::uint8_t>(row[x] >> 16),
                                             static_cast<std::uint8_t>(row[x] >> 8), static_cast<std::uint8_t>(row[x])};
                for (int c = 0; c < 3; ++c) {
                    *out++ = static_cast<std::uint8_t>(rgb[c] - left[c]);
                    left[c] = rgb[c];
                }
            }
        }
    }

private:
    const std::uint32_t* m_pixels;
    std::int32_t m_width;
    std::size_t m_stride;
    const std::vector<std::uint32_t>& m_palette;
    std::unordered_map<std::uint32_t, std::uint8_t> m_index;
};

// One piece of the image data as raw deflate blocks ending on a byte
// boundary, so that pieces can follow each other in one stream.
struct Piece {
    // Keeping the checksum and length of the piece's uncompressed bytes lets encodePng combine
    // checksums without reading the data again.
    std::vector<std::uint8_t> deflated;
    uLong adler = 1;
    std::size_t length = 0;
};

Piece deflatePiece(const RowFilter& filter, std::int32_t firstRow, std::int32_t rows, bool last) {
    Piece piece;
    std::vector<std::uint8_t> raw(filter.rowBytes() * static_cast<std::size_t>(rows));
    filter.filterRows(firstRow, rows, raw.data());
    piece.length = raw.size();
    piece.adler = adler32(1, raw.data(), static_cast<uInt>(raw.size()));
    z_stream stream{};
    // Negative window bits give raw deflate with no header or checksum, so pieces can follow one
    // another. Each piece is compressed on its own, with no matches reaching into earlier pieces.
    deflateInit2(&stream, 6, Z_DEFLATED, -15, 9, Z_RLE);
    stream.next_in = raw.data();
    stream.avail_in = static_cast<uInt>(raw.size());
    std::size_t used = 0;
    // The 64 spare bytes leave room for the flush marker. The buffer doubles whenever deflate runs
    // out of room.
    piece.deflated.resize(deflateBound(&stream, static_cast<uLong>(raw.size())) + 64);
    for (;;) {
        stream.next_out = piece.deflated.data() + used;
        stream.avail_out = static_cast<uInt>(piece.deflated.size() - used);
        // A sync flush ends each inner piece on a byte boundary without the final-block bit. Only
        // the last piece finishes the stream.
        const int result = deflate(&stream, last ? Z_FINISH : Z_SYNC_FLUSH);
        used = piece.deflated.size() - stream.avail_out;
        // For a flush, all input taken with output room left over means the flush is complete.
        const bool done = last ? result == Z_STREAM_END : stream.avail_in == 0 && stream.avail_out > 0;
        if (done || (result != Z_OK && result != Z_BUF_ERROR))
            break;
        piece.deflated.resize(piece.deflated.size() * 2);
    }
    piece.deflated.resize(used);
    deflateEnd(&stream);
    return piece;
}

} // namespace

std::vector<std::uint8_t> encodePng(const std::uint32_t* pixels, std::int32_t width, std::int32_t height,
                                    std::size_t strideWords, std::int32_t dpi) {
    std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // Non-positive sizes give an empty result, without even the signature.
    if (width <= 0 || height <= 0)
        return {};
    const std::vector<std::uint32_t> palette = paletteOf(pixels, width, height, strideWords);

    std::vector<std::uint8_t> header;
    putU32(header, static_cast<std::uint32_t>(width));
    putU32(header, static_cast<std::uint32_t>(height));
    header.push_back(8);                          // bits per sample
    // Colour type 2 is truecolour and 3 is indexed.
    header.push_back(palette.empty() ? 2 : 3);    // RGB or palette
    header.push_back(0);                          // deflate
    header.push_back(0);                          // adaptive filtering
    header.push_back(0);                          // not interlaced
    putChunk(out, "IHDR", header.data(), header.size());

    std::vector<std::uint8_t> resolution;
    // Converts dots per inch to dots per metre: 300 gives 11811. Values below 1 count as 1, giving
    // 39.
    const auto perMetre = static_cast<std::uint32_t>(std::lround(std::max(1, dpi) / 0.0254));
    putU32(resolution, perMetre);
    putU32(resolution, perMetre);
    resolution.push_back(1);  // per metre
    putChunk(out, "pHYs", resolution.data(), resolution.size());

    if (!palette.empty()) {
        std::vector<std::uint8_t> entries;
        for (const std::uint32_t colour : palette) {
            entries.push_back(static_cast<std::uint8_t>(colour >> 16));
            entries.push_back(static_cast<std::uint8_t>(colour >> 8));
            entries.push_back(static_cast<std::uint8_t>(colour));
        }
        putChunk(out, "PLTE", entries.data(), entries.size());
    }

    // Pieces of rows are filtered and deflated on two threads and joined into
    // one stream, whose checksum is put together from theirs.
    const RowFilter filter(pixels, width, strideWords, palette);
    // A height of 600 gives three pieces of 256, 256 and 88 rows, and the last one is marked
    // final.
    const std::int32_t pieceCount = (height + kRowsPerPiece - 1) / kRowsPerPiece;
    std::vector<Piece> pieces(static_cast<std::size_t>(pieceCount));
    const auto work = [&](std::int32_t parity) {
        // The helper thread takes the odd pieces and this thread the even ones; each writes only
        // its own slot.
        for (std::int32_t i = parity; i < pieceCount; i += 2) {
            const std::int32_t first = i * kRowsPerPiece;
            pieces[static_cast<std::size_t>(i)] =
                deflatePiece(filter, first, std::min(kRowsPerPiece, height - first), i == pieceCount - 1);
        }
    };
    std::thread helper;
    try {
        helper = std::thread(work, 1);
        work(0);
    } catch (const std::system_error&) {
        work(0);
        work(1);
    }
    if (helper.joinable())
        helper.join();

    // The zlib header declares deflate with a 32K window and the fastest-level flag; its check
    // bits make 0x7801 a multiple of 31.
    std::vector<std::uint8_t> data = {0x78, 0x01};
    // 1 is the Adler-32 of no bytes, the start the combining needs.
    uLong adler = 1;
    for (const Piece& piece : pieces) {
        data.insert(data.end(), piece.deflated.begin(), piece.deflated.end());
        adler = adler32_combine(adler, piece.adler, static_cast<z_off_t>(piece.length));
    }
    putU32(data, static_cast<std::uint32_t>(adler));
    // Chunks of at most 1 GB each.
    constexpr std::size_t kMaxChunk = std::size_t{1} << 30;
    // The stream is spread over several IDAT chunks because a chunk's length field holds 32 bits.
    // Readers join the chunks back into one stream.
    for (std::size_t at = 0; at < data.size(); at += kMaxChunk)
        putChunk(out, "IDAT", data.data() + at, std::min(kMaxChunk, data.size() - at));
    // The empty IEND chunk ends the file.
    putChunk(out, "IEND", nullptr, 0);
    return out;
}

} // namespace kvx::output
