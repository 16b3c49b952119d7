// The reader against the public BMP conformance corpus: good files load and
// match the expected pixels, bad files are refused or load without harm, and
// questionable files never crash.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

#include "core/io/bmp.h"
#include "core/errors.h"

namespace lumora {
namespace {

// SHA-256 (FIPS 180-4), enough to compare pixel hashes.
std::string Sha256Hex(const std::vector<std::uint8_t>& data) {
    // The 64 round constants; round i of every block adds k[i] together with schedule word w[i].
    static constexpr std::array<std::uint32_t, 64> k = {
        0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
        0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
        0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
        0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
        0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
        0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
        0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
        0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};
    // Running hash state of eight 32-bit words. Each block's result is added into it, and its
    // final value is printed as the digest.
    std::array<std::uint32_t, 8> h = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                      0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    // Padding works on a copy: one 0x80 byte, zeros until the length is 56 mod 64, then the bit
    // length. Empty input becomes 1 + 55 + 8 = 64 bytes, one block. A 56-byte input reaches 57
    // bytes, needs 63 zeros to reach 120, and ends at 128 bytes, two blocks.
    std::vector<std::uint8_t> message = data;
    message.push_back(0x80);
    while (message.size() % 64 != 56) message.push_back(0);
    const std::uint64_t bits = std::uint64_t{data.size()} * 8;
    // Shift counts 56 down to 0 write the 64-bit bit length most significant byte first.
    for (int i = 7; i >= 0; --i) message.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));

    // Padding makes the size a multiple of 64, so each pass compresses exactly one whole block.
    for (std::size_t block = 0; block < message.size(); block += 64) {
        std::array<std::uint32_t, 64> w{};
        // The first 16 schedule words are the block's bytes read big-endian, four per word.
        for (int i = 0; i < 16; ++i) {
            const std::uint8_t* p = &message[block + 4 * i];
            w[i] = std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
        }
        // The other 48 words mix earlier words through rotations and shifts. All sums wrap modulo
        // 2^32 through uint32_t arithmetic.
        for (int i = 16; i < 64; ++i) {
            const std::uint32_t s0 = std::rotr(w[i - 15], 7) ^ std::rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
            const std::uint32_t s1 = std::rotr(w[i - 2], 17) ^ std::rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
            w[i] = w[i - 16] + s0 + w[i - 7] + s1;
        }
        // The structured binding copies h, so the state is only changed by the additions after all
        // 64 rounds.
        auto [a, b, c, d, e, f, g, hh] = h;
        // Each round shifts the eight working words down one place, adds t1 into e and puts t1 +
        // t2 into a.
        for (int i = 0; i < 64; ++i) {
            const std::uint32_t t1 =
                hh + (std::rotr(e, 6) ^ std::rotr(e, 11) ^ std::rotr(e, 25)) + ((e & f) ^ (~e & g)) + k[i] + w[i];
            const std::uint32_t t2 =
                (std::rotr(a, 2) ^ std::rotr(a, 13) ^ std::rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
            hh = g;
            g = f;
            f = e;
            e = d + t1;
            d = c;
            c = b;
            b = a;
            a = t1 + t2;
        }
        const std::array<std::uint32_t, 8> add = {a, b, c, d, e, f, g, hh};
        for (int i = 0; i < 8; ++i) h[i] += add[i];
    }
    std::string hex;
    // Each word prints as exactly eight zero-padded lower-case hex digits, so the digest is always
    // 64 characters. part holds eight digits plus the terminator.
    for (std::uint32_t word : h) {
        char part[9];
        std::snprintf(part, sizeof part, "%08x", word);
        hex += part;
    }
    return hex;
}

// An n-bit channel value v becomes round(v * 255 / (2^n - 1)).
std::uint8_t Channel(std::uint32_t word, std::uint32_t mask) {
    // A zero mask has no bits, and returning early also keeps the divide by 2 * most away from
    // zero.
    if (mask == 0) return 0;
    // Bits are shifted down to bit 0: mask 0xF800 has 11 trailing zeros and 5 set bits, so most is
    // 31.
    const std::uint64_t value = (word & mask) >> std::countr_zero(mask);
    const std::uint64_t most = (std::uint64_t{1} << std::popcount(mask)) - 1;
    // Adding most before dividing by 2 * most rounds to nearest. A 5-bit value of 16 gives (16 *
    // 510 + 31) / 62 = 132, where 16 * 255 / 31 is about 131.6, and the full value 31 gives
    // exactly 255.
    return static_cast<std::uint8_t>((value * 255 * 2 + most) / (2 * most));
}

// R, G, B per pixel, rows from the top; alpha is dropped and an index outside
// the palette is black.
std::vector<std::uint8_t> ToRgb(const Raster& image) {
    std::vector<std::uint8_t> rgb;
    rgb.reserve(static_cast<std::size_t>(image.width()) * image.height() * 3);
    const ChannelMasks& m = image.masks();
    for (std::int32_t y = 0; y < image.height(); ++y) {
        const auto row = image.row(y);
        for (std::int32_t x = 0; x < image.width(); ++x) {
            // index stays -1 for the direct-colour formats, which then take the mask branch below.
            // Palette formats set it to 0 or more.
            int index = -1;
            std::uint32_t word = 0;
            switch (image.pixelFormat()) {
                // 1-bit pixels are packed most significant bit first, so x = 0 is bit 7 of byte 0.
                case PixelFormat::Bit1: index = (row[x / 8] >> (7 - x % 8)) & 1; break;
                // An even x takes the high nibble and an odd x the low one.
                case PixelFormat::Bit4: index = (row[x / 2] >> (x % 2 ? 0 : 4)) & 0xF; break;
                case PixelFormat::Bit8: index = row[x]; break;
                // 24-bit pixels are stored blue, green, red. continue skips the palette and mask
                // step because the bytes are already appended.
                case PixelFormat::Bit24: rgb.insert(rgb.end(), {row[3 * x + 2], row[3 * x + 1], row[3 * x]}); continue;
                case PixelFormat::Bit15:
                // 15- and 16-bit pixels are little-endian 16-bit words, split into channels by the
                // masks.
                case PixelFormat::Bit16: word = row[2 * x] | row[2 * x + 1] << 8; break;
                case PixelFormat::Bit32:
                    // The top byte is cast first so the shift by 24 happens in unsigned 32-bit
                    // arithmetic.
                    word = row[4 * x] | row[4 * x + 1] << 8 | row[4 * x + 2] << 16 |
                           static_cast<std::uint32_t>(row[4 * x + 3]) << 24;
                    break;
                // Records a failure and returns the bytes so far, so the hash of this image cannot
                // match.
                case PixelFormat::Device: ADD_FAILURE() << "device format"; return rgb;
            }
            if (index < 0) {
                rgb.insert(rgb.end(), {Channel(word, m.red), Channel(word, m.green), Channel(word, m.blue)});
            } else if (static_cast<std::size_t>(index) < image.palette().size()) {
                const PaletteEntry& c = image.palette()[index];
                rgb.insert(rgb.end(), {c.red, c.green, c.blue});
            } else {
                rgb.insert(rgb.end(), {0, 0, 0});
            }
        }
    }
    return rgb;
}

// One table line keyed by column name. operator[] uses at, so asking for a column absent from the
// header throws std::out_of_range.
struct CorpusRow {
    std::map<std::string, std::string> field;
    const std::string& operator[](const std::string& name) const { return field.at(name); }
};

// The first line of expected.tsv gives the column names and each later line one row. Short lines
// get empty strings for the missing columns, and extra cells are dropped. A table that cannot be
// opened yields no rows, which the count assertions in the tests then report.
std::vector<CorpusRow> ReadCorpusTable() {
    std::ifstream in(std::string(LUMORA_BMPSUITE) + "/expected.tsv");
    std::vector<CorpusRow> rows;
    std::string line;
    std::vector<std::string> names;
    while (std::getline(in, line)) {
        std::vector<std::string> cells;
        std::stringstream cellsIn(line);
        for (std::string cell; std::getline(cellsIn, cell, '\t');) cells.push_back(cell);
        if (names.empty()) {
            names = cells;
            continue;
        }
        CorpusRow row;
        for (std::size_t i = 0; i < names.size(); ++i) row.field[names[i]] = i < cells.size() ? cells[i] : "";
        rows.push_back(row);
    }
    return rows;
}

// Splits a '|'-separated list and drops empty entries and "-". "a|-|b" yields {"a", "b"}, and "-"
// alone yields nothing, so no hash can match it.
std::vector<std::string> Alternatives(const std::string& hashes) {
    std::vector<std::string> list;
    std::stringstream in(hashes);
    for (std::string hash; std::getline(in, hash, '|');) {
        if (hash != "-" && !hash.empty()) list.push_back(hash);
    }
    return list;
}

bool Contains(const std::vector<std::string>& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

class BmpCorpus : public ::testing::Test {
protected:
    // The table is read once per suite and shared by every test through the static table_.
    static void SetUpTestSuite() { table_ = ReadCorpusTable(); }

    std::vector<CorpusRow> rowsOf(const std::string& kind) const {
        std::vector<CorpusRow> rows;
        for (const CorpusRow& row : table_) {
            if (row["class"] == kind) rows.push_back(row);
        }
        return rows;
    }
    static std::string pathOf(const CorpusRow& row) { return std::string(LUMORA_BMPSUITE) + "/" + row["path"]; }

    static inline std::vector<CorpusRow> table_;
};

TEST_F(BmpCorpus, GoodFilesLoadAndMatchTheExpectedPixels) {
    const auto rows = rowsOf("good");
    // The exact count also catches a missing corpus, because an unreadable table gives zero rows
    // and stops the test here with the folder named.
    ASSERT_EQ(rows.size(), 27u) << "corpus not found at " << LUMORA_BMPSUITE;
    int matched = 0;
    for (const CorpusRow& row : rows) {
        SCOPED_TRACE(row["path"]);
        Raster image;
        // A refusal is recorded as a failure, but the loop still goes on to the next file.
        try {
            image = LoadBitmap(pathOf(row));
        } catch (const LumoraError& e) {
            ADD_FAILURE() << "refused: " << e.what();
            continue;
        }
        std::vector<std::string> accepted = Alternatives(row["expected_rgb_sha256"]);
        // For 16-bit files either decoder's rounding of 5- and 6-bit channels is fine.
        if (row["bpp"] == "16") {
            // Hashes from both extra columns join the accepted list, with "-" and empty entries
            // dropped.
            for (const auto& other : {row["pillow_rgb_sha256"], row["im_rgb_sha256"]}) {
                for (const auto& hash : Alternatives(other)) accepted.push_back(hash);
            }
        }
        const std::string hash = Sha256Hex(ToRgb(image));
        EXPECT_TRUE(Contains(accepted, hash)) << "pixels hash to " << hash;
        // The bool adds 1 per match, building the total printed at the end.
        matched += Contains(accepted, hash);

        const std::string host = row["host_format"];
        // Only these host formats get extra checks. For the 8-bit ones the palette size must equal
        // palette_colours, and std::stoul throws if that cell is empty or not numeric.
        if (host == "8bit" || host == "8bit-rle") {
            EXPECT_EQ(image.pixelFormat(), PixelFormat::Bit8);
            EXPECT_EQ(image.palette().size(), std::stoul(row["palette_colours"]));
        } else if (host == "24bit") {
            EXPECT_EQ(image.pixelFormat(), PixelFormat::Bit24);
        }
    }
    std::printf("good files: %d of %zu match\n", matched, rows.size());
}

TEST_F(BmpCorpus, BadFilesAreRefusedOrLoadWithoutHarm) {
    const auto rows = rowsOf("bad");
    ASSERT_EQ(rows.size(), 20u);
    int refused = 0;
    for (const CorpusRow& row : rows) {
        const std::string path = pathOf(row);
        // A bad file may either load or throw LoadError. Any other exception type escapes the
        // catch and fails the test.
        try {
            const Raster image = LoadBitmap(path);
            ToRgb(image);  // every pixel is within the raster
            std::printf("bad file loaded: %s\n", row["path"].c_str());
        } catch (const LoadError& e) {
            ++refused;
            // The refusal message must contain the full path passed to LoadBitmap.
            EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
            std::printf("bad file refused: %s\n", e.what());
        }
    }
    // Both reference decoders refuse these; so must we.
    for (const char* name : {"badbitcount", "badpalettesize", "badwidth", "reallybig", "shortfile"}) {
        // Unlike the loop above, which accepts either outcome, these five files must throw
        // LoadError.
        EXPECT_THROW(LoadBitmap(std::string(LUMORA_BMPSUITE) + "/b/" + name + ".bmp"), LoadError) << name;
    }
    std::printf("bad files: %d refused, %zu loaded\n", refused, rows.size() - refused);
}

TEST_F(BmpCorpus, QuestionableFilesNeverCrash) {
    const auto rows = rowsOf("questionable");
    ASSERT_EQ(rows.size(), 42u);
    int loaded = 0, matching = 0;
    for (const CorpusRow& row : rows) {
        try {
            const Raster image = LoadBitmap(pathOf(row));
            ++loaded;
            // Only files that load are hashed. A mismatch lowers the matching count but fails
            // nothing.
            const bool same = Contains(Alternatives(row["expected_rgb_sha256"]), Sha256Hex(ToRgb(image)));
            matching += same;
            std::printf("questionable file loaded: %s%s\n", row["path"].c_str(), same ? " (expected pixels)" : "");
        } catch (const LoadError& e) {
            std::printf("questionable file refused: %s\n", e.what());
        }
    }
    std::printf("questionable files: %d loaded (%d with the expected pixels), %zu refused\n", loaded, matching,
                rows.size() - loaded);
}

TEST(BmpSha256, KnownDigests) {
    // Inputs of 0, 3 and 56 bytes exercise both paddings: the first two fit one block and the last
    // needs two.
    EXPECT_EQ(Sha256Hex({}), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(Sha256Hex({'a', 'b', 'c'}), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    const std::string longer = "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq";
    EXPECT_EQ(Sha256Hex({longer.begin(), longer.end()}),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
}

}  // namespace
}  // namespace lumora
