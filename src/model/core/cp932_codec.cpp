/*
 * Converts between CP932 bytes and UTF-16 using lookup tables built once from iconv. Tables fills
 * a 256-entry single-byte table, a two-byte table indexed by lead and trail, and a reverse table
 * from each UTF-16 unit to its preferred code. The public functions only read these tables through
 * tables(). Decoding turns each undecodable byte into a lone-surrogate placeholder, and encoding
 * turns the placeholder back into that byte.
 */
#include "model/core/cp932_codec.h"

#include <array>
#include <cerrno>
#include <iconv.h>
#include <memory>
#include <vector>

namespace cp932 {
namespace {

// The three sentinels share the value 0xFFFF/0xFFFE, so U+FFFE and U+FFFF can never be stored as
// characters.
constexpr char16_t kNone = 0xFFFF;  // not a character in either direction
constexpr char16_t kLead = 0xFFFE;  // single-byte table: the byte starts a two-byte code
constexpr quint16 kNoCode = 0xFFFF; // encoding table: no CP932 form

struct Tables
{
    std::array<char16_t, 256> single{};
    // Two-byte codes: [lead - 0x80][trail - 0x40], both ranges cover every possible lead and trail byte.
    std::vector<char16_t> dbl = std::vector<char16_t>(128 * 192, kNone);
    std::vector<quint16> enc = std::vector<quint16>(65536, kNoCode);

    // Expects lead in 0x80..0xFF and trail in 0x40..0xFF. Callers only pass leads marked kLead and
    // trails in 0x40..0xFC.
    char16_t pair(unsigned lead, unsigned trail) const { return dbl[(lead - 0x80) * 192 + (trail - 0x40)]; }

    Tables()
    {
        iconv_t cd = iconv_open("UTF-16LE", "CP932");
        auto convert = [&](const char* in, size_t len) -> char16_t {
            // When iconv_open fails, every looked-up entry becomes kNone. Only the hand-set single
            // bytes and the user-defined area then decode.
            if (cd == iconv_t(-1))
                return kNone;
            // Resets the conversion state, so a previous input cannot affect this one.
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            char16_t out[4] = {};
            char* inp = const_cast<char*>(in);
            size_t inLeft = len;
            char* outp = reinterpret_cast<char*>(out);
            size_t outLeft = sizeof out;
            // Accepts only input that converts fully into exactly one UTF-16 unit. Anything
            // producing a surrogate pair or nothing is treated as no character.
            if (iconv(cd, &inp, &inLeft, &outp, &outLeft) == size_t(-1) || inLeft != 0 || outLeft != sizeof out - 2)
                return kNone;
            return out[0];
        };

        for (unsigned b = 0; b < 256; ++b) {
            if ((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC)) {
                single[b] = kLead;
                continue;
            }
            const char c = char(b);
            single[b] = convert(&c, 1);
        }
        // Single bytes outside the standard table, decoded as Windows decodes them.
        single[0x80] = 0x0080;
        single[0xA0] = 0xF8F0;
        single[0xFD] = 0xF8F1;
        single[0xFE] = 0xF8F2;
        single[0xFF] = 0xF8F3;

        // Only bytes marked as leads get rows. Trail 0x7F is skipped, so those cells stay kNone.
        for (unsigned lead = 0x81; lead <= 0xFC; ++lead) {
            if (single[lead] != kLead)
                continue;
            for (unsigned trail = 0x40; trail <= 0xFC; ++trail) {
                if (trail == 0x7F)
                    continue;
                char16_t u = kNone;
                // There are 188 trails per lead (0x40..0xFC less 0x7F), hence the -1 above 0x7F.
                // Example: F0 40 gives U+E000, F0 80 gives U+E03F, and F1 40 gives U+E0BC.
                if (lead >= 0xF0 && lead <= 0xF9) // user-defined area maps onto the private use area
                    u = char16_t(0xE000 + (lead - 0xF0) * 188 + (trail - 0x40) - (trail > 0x7F ? 1 : 0));
                else {
                    const char in[2] = {char(lead), char(trail)};
                    u = convert(in, 2);
                }
                dbl[(lead - 0x80) * 192 + (trail - 0x40)] = u;
            }
        }
        if (cd != iconv_t(-1))
            iconv_close(cd);

        // Encoding: the first code found for a character wins, so the order below is Windows' preference
        // for duplicates: JIS X 0208, then the NEC row 13, then the IBM extension (FA-FC), and last the
        // NEC-selected copy of the IBM extension (ED-EE).
        for (unsigned b = 0; b < 256; ++b)
            if (single[b] != kLead && single[b] != kNone && enc[single[b]] == kNoCode)
                enc[single[b]] = quint16(b);
        std::vector<unsigned> leads;
        for (unsigned l = 0x81; l <= 0x9F; ++l)
            if (l != 0x87)
                leads.push_back(l);
        for (unsigned l = 0xE0; l <= 0xEF; ++l)
            if (l != 0xED && l != 0xEE)
                leads.push_back(l);
        for (unsigned l : {0x87u, 0xFAu, 0xFBu, 0xFCu, 0xEDu, 0xEEu})
            leads.push_back(l);
        // The user-defined area comes last, after every extension row.
        for (unsigned l = 0xF0; l <= 0xF9; ++l)
            leads.push_back(l);
        for (unsigned lead : leads)
            for (unsigned trail = 0x40; trail <= 0xFC; ++trail) {
                const char16_t u = pair(lead, trail);
                if (u != kNone && enc[u] == kNoCode)
                    enc[u] = quint16(lead << 8 | trail);
            }
    }
};

// Built on the first call only; C++ makes this static's initialisation thread-safe.
const Tables& tables()
{
    static const Tables t;
    return t;
}

} // namespace

QString decode(QByteArrayView bytes)
{
    const Tables& t = tables();
    // Each byte yields at most one UTF-16 unit, so the byte count is an upper bound; the string is
    // truncated to n afterwards.
    QString out(bytes.size(), Qt::Uninitialized);
    char16_t* dst = reinterpret_cast<char16_t*>(out.data());
    qsizetype n = 0;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype size = bytes.size();
    for (qsizetype i = 0; i < size; ++i) {
        const unsigned b = p[i];
        char16_t u = t.single[b];
        if (u == kLead) {
            u = kNone;
            // A lead at the end of input, or with an invalid trail, becomes a placeholder on its
            // own. The trail is then not consumed and decodes next. Example: 81 7F gives U+DC81
            // followed by the decoded 0x7F.
            if (i + 1 < size) {
                const unsigned trail = p[i + 1];
                if (trail >= 0x40 && trail <= 0xFC) {
                    u = t.pair(b, trail);
                    if (u != kNone)
                        ++i;
                }
            }
        }
        dst[n++] = u == kNone ? char16_t(0xDC00 + b) : u;
    }
    out.truncate(n);
    return out;
}

bool encode(QStringView text, QByteArray& out, qsizetype* badIndex)
{
    const Tables& t = tables();
    const qsizetype start = out.size();
    // Reserves the worst case of two bytes per unit, then truncates to what was written.
    out.resize(start + text.size() * 2);
    char* dst = out.data() + start;
    qsizetype n = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        // Placeholder U+DC81 is written back as byte 0x81.
        if (u >= 0xDC80 && u <= 0xDCFF) {
            dst[n++] = char(u - 0xDC00);
            continue;
        }
        // Indexed per UTF-16 unit, so either half of a surrogate pair has no code and stops the
        // encoding.
        const quint16 code = t.enc[u];
        if (code == kNoCode) {
            out.truncate(start + n);
            if (badIndex)
                *badIndex = i;
            return false;
        }
        if (code > 0xFF)
            dst[n++] = char(code >> 8);
        dst[n++] = char(code & 0xFF);
    }
    out.truncate(start + n);
    return true;
}

qsizetype byteLength(QStringView text)
{
    const Tables& t = tables();
    qsizetype n = 0;
    for (QChar c : text) {
        const quint16 code = t.enc[c.unicode()];
        // Placeholders and characters without a form both count as one byte, which matches the
        // single byte a placeholder encodes to.
        n += (code != kNoCode && code > 0xFF) ? 2 : 1;
    }
    return n;
}

bool canEncode(QStringView text)
{
    const Tables& t = tables();
    for (QChar c : text)
        if (!isPlaceholder(c) && t.enc[c.unicode()] == kNoCode)
            return false;
    return true;
}

QString toEncodable(const QString& text)
{
    static const std::pair<char16_t, char16_t> lookAlikes[] = {
        {0x301C, 0xFF5E}, {0x2212, 0xFF0D}, {0x2016, 0x2225}, {0x00A2, 0xFFE0},
        {0x00A3, 0xFFE1}, {0x00AC, 0xFFE2}, {0x2014, 0x2015}, {0x00A6, 0xFFE4},
    };
    QString out = text;
    for (QChar& c : out)
        for (const auto& [from, to] : lookAlikes)
            if (c.unicode() == from) {
                c = QChar(to);
                break;
            }
    return out;
}

} // namespace cp932
