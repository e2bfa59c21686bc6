// SPDX-License-Identifier: MIT
// One line of plain text laid out for drawing on Qt, as QPainter::drawText lays out a left-aligned line,
// and laid out again only when its text or font changes, never to paint. A clock's texts change in a digit
// or two a second: shaping the whole text through the toolkit's text engine each time costs more than
// drawing it, so the characters of such texts are shaped once per font (see FontTable in textline.cpp)
// and a new text of them is put together glyph by glyph. Any other text is shaped whole, once.
#pragma once

#include <QFont>
#include <QGlyphRun>
#include <QList>
#include <QPointF>

#include <string_view>
#include <vector>

class QPainter;
class QPaintDevice;

namespace QtText {
class FontTable;
}

class QtTextLine
{
public:
    // What a new layout changed in the drawing, in line coordinates (x from the line's left end).
    struct Change
    {
        // Everything may have moved: the whole line is to be drawn again.
        bool whole = false;
        // Otherwise the glyphs between these two x positions, ink and a pixel of smoothing included.
        qreal left = 0;
        qreal right = 0;

        bool any() const
        {
            return whole || right > left;
        }
    };

    QtTextLine();
    ~QtTextLine();
    QtTextLine(const QtTextLine&) = delete;
    QtTextLine& operator=(const QtTextLine&) = delete;

    // Lays out `text` (UTF-16) in `font` for `device`, left to right or as `direction` orders a paragraph.
    Change layOut(std::u16string_view text, const QFont& font, Qt::LayoutDirection direction,
                  const QPaintDevice* device);
    // The font or the device changed: the next layout starts afresh.
    void invalidate();
    bool valid() const;

    // Draws the glyphs whose ink reaches between `left` and `right` (line coordinates), the line's top left
    // at `topLeft`. The font's decorations (an underline) are the caller's to draw.
    void draw(QPainter& painter, QPointF topLeft, qreal left, qreal right);

    // From the line's top to its baseline, and the line's height (ascent and descent), in logical pixels.
    qreal ascent() const;
    qreal height() const;
    // Where the glyphs are put together from the font's table; false for a text shaped whole.
    bool plain() const;

private:
    struct Glyphs
    {
        std::vector<quint32> indexes;
        // The baseline's left end of each glyph, y being the line's ascent.
        std::vector<QPointF> positions;
        // Each glyph's ink, left and right, in line coordinates.
        std::vector<qreal> inkLeft;
        std::vector<qreal> inkRight;

        void clear();
        void reserve(std::size_t count);
    };

    bool putTogether(std::u16string_view text, QtText::FontTable& table);
    Change compare() const;
    void shapeWhole(std::u16string_view text, const QFont& font, Qt::LayoutDirection direction,
                    const QPaintDevice* device);

    QtText::FontTable* m_table = nullptr;
    bool m_valid = false;
    bool m_plain = false;
    bool m_wasPlain = false;
    // The glyphs shown and, while a layout is compared, the ones shown before; both keep their storage.
    Glyphs m_glyphs;
    Glyphs m_previous;
    // A text shaped whole: the runs the text engine made.
    QList<QGlyphRun> m_runs;
    // Draws a slice of the plain glyphs, pointing into them.
    QGlyphRun m_slice;
    qreal m_ascent = 0;
    qreal m_height = 0;
};
