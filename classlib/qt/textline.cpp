// SPDX-License-Identifier: MIT
#include "textline.h"

#include <QChar>
#include <QPaintDevice>
#include <QPainter>
#include <QRawFont>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

namespace {

// The characters a table can hold: Latin letters, digits and the signs time and date formats use. Any
// other (other scripts, marks, controls, surrogates) makes its text one to shape whole.
constexpr char16_t FirstTableChar = 0x20;
constexpr char16_t LastTableChar = 0x24F;

// Positions as the text engine keeps them: whole 64ths of a pixel, so sums are exact.
int toFixed(qreal value)
{
    return static_cast<int>(std::lround(value * 64));
}

qreal fromFixed(int value)
{
    return value / 64.0;
}

// What may stand in a left-to-right line and keep its place there: no right-to-left letter, no mark
// that joins the character before it, no control that changes the order.
bool mayBePlain(char16_t c)
{
    if (c < FirstTableChar || c > LastTableChar) {
        return false;
    }
    const QChar ch(c);
    switch (ch.direction()) {
    case QChar::DirL:
    case QChar::DirEN:
    case QChar::DirES:
    case QChar::DirET:
    case QChar::DirCS:
    case QChar::DirWS:
    case QChar::DirON:
        break;
    default:
        return false;
    }
    return !ch.isMark() && ch.category() != QChar::Other_Control && ch.category() != QChar::Other_Format;
}

bool byKey(const std::pair<quint32, int>& x, const std::pair<quint32, int>& y)
{
    return x.first < y.first;
}

} // namespace

namespace QtText {

// How each character of the table lays out in one font. A character is plain when, beside every plain
// character before it and itself, the shaper gives it its own glyph and moves the next one by its advance
// and a kerning that depends on the pair alone: then the shaper would lay out any text of plain
// characters exactly as looking them up gives it. Each character is checked once, on first use, by
// shaping it beside every plain one.
class FontTable
{
public:
    struct Entry
    {
        enum class State : quint8 { Unknown, Plain, Shaped };
        State state = State::Unknown;
        quint32 glyph = 0;
        int advance = 0; // 64ths of a pixel
        qreal inkLeft = 0;
        qreal inkRight = 0;
    };

    FontTable(const QFont& font, const QPaintDevice* device)
        : m_font(font), m_dpi(device ? device->logicalDpiY() : 0), m_entries(LastTableChar - FirstTableChar + 1)
    {
    }

    bool serves(const QFont& font, const QPaintDevice* device) const
    {
        return m_dpi == (device ? device->logicalDpiY() : 0) && m_font == font;
    }

    // Whether every character of `text` is plain, learning the ones not met before.
    bool admit(std::u16string_view text, const QPaintDevice* device)
    {
        for (const char16_t c : text) {
            if (c < FirstTableChar || c > LastTableChar) {
                return false;
            }
            Entry& e = learnt(c);
            if (e.state == Entry::State::Unknown) {
                e.state = mayBePlain(c) && learn(c, device) ? Entry::State::Plain : Entry::State::Shaped;
            }
            if (e.state != Entry::State::Plain) {
                return false;
            }
        }
        return true;
    }

    const Entry& entry(char16_t c) const
    {
        return m_entries[c - FirstTableChar];
    }

    // 64ths of a pixel the pair moves its second character by, beyond the first's advance.
    int kerning(char16_t a, char16_t b) const
    {
        const quint32 key = (quint32(a) << 16) | b;
        const auto at = std::lower_bound(m_kerning.begin(), m_kerning.end(), std::pair(key, 0), byKey);
        return at != m_kerning.end() && at->first == key ? at->second : 0;
    }

    const QRawFont& rawFont() const
    {
        return m_raw;
    }
    qreal ascent() const
    {
        return m_ascent;
    }
    qreal height() const
    {
        return m_height;
    }

private:
    Entry& learnt(char16_t c)
    {
        return m_entries[c - FirstTableChar];
    }

    // Shapes c beside every plain character and itself: "c k1 c k2 ... c km c c". True when c is plain.
    bool learn(char16_t c, const QPaintDevice* device)
    {
        QString probe;
        probe.reserve(qsizetype(2 * m_plain.size() + 2));
        for (const char16_t k : m_plain) {
            probe += QChar(c);
            probe += QChar(k);
        }
        probe += QChar(c);
        probe += QChar(c);
        QTextLayout layout(probe, m_font, device);
        QTextOption option;
        option.setTextDirection(Qt::LeftToRight);
        option.setWrapMode(QTextOption::NoWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        const QTextLine line = layout.createLine();
        layout.endLayout();
        const QList<QGlyphRun> runs = layout.glyphRuns();
        if (runs.size() != 1 || runs.first().glyphIndexes().size() != probe.size()) {
            return false; // another font stands in for it, or the shaper joined or split glyphs
        }
        const QGlyphRun& run = runs.first();
        if (!m_raw.isValid()) {
            m_raw = run.rawFont();
            m_ascent = line.ascent();
            m_height = line.ascent() + line.descent();
        } else if (run.rawFont() != m_raw) {
            return false;
        }
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        const quint32 glyph = glyphs.last();
        for (qsizetype i = 0; i < probe.size(); ++i) {
            const char16_t at = probe.at(i).unicode();
            if (glyphs[i] != (at == c ? glyph : entry(at).glyph) || positions[i].y() != positions.first().y()) {
                return false;
            }
        }
        quint32 glyphIndex = glyph;
        QPointF advance;
        if (!m_raw.advancesForGlyphIndexes(&glyphIndex, &advance, 1)) {
            return false;
        }
        Entry& e = learnt(c);
        e.glyph = glyph;
        e.advance = toFixed(advance.x());
        const QRectF ink = m_raw.boundingRect(glyph);
        e.inkLeft = std::min<qreal>(0, ink.left());
        e.inkRight = std::max<qreal>(ink.right(), fromFixed(e.advance));
        // Every pair the probe holds: what the shaper moved beyond the first character's own advance.
        for (qsizetype i = 0; i + 1 < probe.size(); ++i) {
            const char16_t first = probe.at(i).unicode();
            const char16_t second = probe.at(i + 1).unicode();
            const int step = toFixed(positions[i + 1].x()) - toFixed(positions[i].x());
            const int own = first == c ? e.advance : entry(first).advance;
            if (step != own) {
                const std::pair pair((quint32(first) << 16) | second, step - own);
                m_kerning.insert(std::upper_bound(m_kerning.begin(), m_kerning.end(), pair, byKey), pair);
            }
        }
        m_plain.push_back(c);
        return true;
    }

    QFont m_font;
    int m_dpi;
    std::vector<Entry> m_entries;
    std::vector<char16_t> m_plain;
    // (first << 16 | second, 64ths of a pixel), sorted; the pairs that move by their advance alone are left out.
    std::vector<std::pair<quint32, int>> m_kerning;
    QRawFont m_raw;
    qreal m_ascent = 0;
    qreal m_height = 0;
};

namespace {

// One table per font and resolution, kept for the run: a program shows text in a handful of fonts.
FontTable& tableFor(const QFont& font, const QPaintDevice* device)
{
    static std::vector<std::unique_ptr<FontTable>> tables;
    for (const auto& table : tables) {
        if (table->serves(font, device)) {
            return *table;
        }
    }
    tables.push_back(std::make_unique<FontTable>(font, device));
    return *tables.back();
}

} // namespace

} // namespace QtText

using QtText::FontTable;

void QtTextLine::Glyphs::clear()
{
    indexes.clear();
    positions.clear();
    inkLeft.clear();
    inkRight.clear();
}

void QtTextLine::Glyphs::reserve(std::size_t count)
{
    indexes.reserve(count);
    positions.reserve(count);
    inkLeft.reserve(count);
    inkRight.reserve(count);
}

QtTextLine::QtTextLine() = default;

QtTextLine::~QtTextLine() = default;

void QtTextLine::invalidate()
{
    m_valid = false;
}

bool QtTextLine::valid() const
{
    return m_valid;
}

bool QtTextLine::plain() const
{
    return m_plain;
}

qreal QtTextLine::ascent() const
{
    return m_ascent;
}

qreal QtTextLine::height() const
{
    return m_height;
}

QtTextLine::Change QtTextLine::layOut(std::u16string_view text, const QFont& font, Qt::LayoutDirection direction,
                                      const QPaintDevice* device)
{
    const bool wasValid = m_valid;
    FontTable* const previousTable = m_table;
    m_wasPlain = m_plain;
    std::swap(m_glyphs, m_previous);
    m_glyphs.clear();
    m_valid = true;
    m_table = &QtText::tableFor(font, device);
    // An underline runs under the whole text, however little of it changed.
    const bool mayCompare = wasValid && m_wasPlain && previousTable == m_table && !font.underline();
    if (direction == Qt::LeftToRight && m_table->admit(text, device) && putTogether(text, *m_table)) {
        m_plain = true;
        m_runs.clear();
        return mayCompare ? compare() : Change { true };
    }
    m_plain = false;
    shapeWhole(text, font, direction, device);
    return Change { true };
}

bool QtTextLine::putTogether(std::u16string_view text, FontTable& table)
{
    if (!table.rawFont().isValid() && !text.empty()) {
        return false;
    }
    m_ascent = table.ascent();
    m_height = table.height();
    // Both sets grow together: they take turns, and the one that grew alone would grow again the next
    // time its turn came.
    m_glyphs.reserve(text.size());
    m_previous.reserve(text.size());
    int x = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const FontTable::Entry& e = table.entry(text[i]);
        const qreal left = fromFixed(x);
        m_glyphs.indexes.push_back(e.glyph);
        m_glyphs.positions.emplace_back(left, m_ascent);
        m_glyphs.inkLeft.push_back(left + e.inkLeft);
        m_glyphs.inkRight.push_back(left + e.inkRight);
        x += e.advance;
        if (i + 1 < text.size()) {
            x += table.kerning(text[i], text[i + 1]);
        }
    }
    m_slice.setRawFont(table.rawFont());
    return true;
}

QtTextLine::Change QtTextLine::compare() const
{
    const Glyphs& was = m_previous;
    const Glyphs& is = m_glyphs;
    const std::size_t before = was.indexes.size();
    const std::size_t now = is.indexes.size();
    const auto same = [&](std::size_t i, std::size_t j) {
        return was.indexes[i] == is.indexes[j] && was.positions[i] == is.positions[j];
    };
    // What the two share at either end stays as it is drawn.
    std::size_t head = 0;
    while (head < before && head < now && same(head, head)) {
        ++head;
    }
    std::size_t tail = 0;
    while (tail < before - head && tail < now - head && same(before - 1 - tail, now - 1 - tail)) {
        ++tail;
    }
    qreal left = 0;
    qreal right = 0;
    bool found = false;
    const auto cover = [&](const Glyphs& glyphs, std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i) {
            left = found ? std::min(left, glyphs.inkLeft[i]) : glyphs.inkLeft[i];
            right = found ? std::max(right, glyphs.inkRight[i]) : glyphs.inkRight[i];
            found = true;
        }
    };
    cover(was, head, before - tail);
    cover(is, head, now - tail);
    Change change;
    if (found) {
        // A pixel more on each side: smoothing reaches past the outline.
        change.left = std::floor(left) - 1;
        change.right = std::ceil(right) + 1;
    }
    return change;
}

void QtTextLine::shapeWhole(std::u16string_view text, const QFont& font, Qt::LayoutDirection direction,
                            const QPaintDevice* device)
{
    const QString string = QString::fromRawData(reinterpret_cast<const QChar*>(text.data()), qsizetype(text.size()));
    QTextLayout layout(string, font, device);
    QTextOption option(Qt::AlignLeft | Qt::AlignAbsolute);
    option.setTextDirection(direction);
    option.setWrapMode(QTextOption::NoWrap);
    option.setFlags(QTextOption::IncludeTrailingSpaces);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (line.isValid()) {
        line.setLineWidth(0x01000000); // one line, however long
    }
    layout.endLayout();
    m_ascent = line.isValid() ? line.ascent() : 0;
    m_height = line.isValid() ? line.ascent() + line.descent() : 0;
    m_runs = layout.glyphRuns();
}

void QtTextLine::draw(QPainter& painter, QPointF topLeft, qreal left, qreal right)
{
    if (!m_valid) {
        return;
    }
    if (!m_plain) {
        for (const QGlyphRun& run : std::as_const(m_runs)) {
            painter.drawGlyphRun(topLeft, run);
        }
        return;
    }
    const std::size_t count = m_glyphs.indexes.size();
    std::size_t first = count;
    std::size_t last = 0;
    for (std::size_t i = 0; i < count; ++i) {
        // Only the glyphs whose ink, to the pixels it touches, reaches into the area.
        if (std::ceil(m_glyphs.inkRight[i]) > left && std::floor(m_glyphs.inkLeft[i]) < right) {
            first = std::min(first, i);
            last = i;
        }
    }
    if (first == count) {
        return;
    }
    m_slice.setRawData(m_glyphs.indexes.data() + first, m_glyphs.positions.data() + first, int(last - first + 1));
    painter.drawGlyphRun(topLeft, m_slice);
}
