/*
 * Keeps the lines and text items a painter emits, so that a test can compare them afterwards. The
 * painter reports changed state through updateState before it draws, and the drawing calls stamp
 * their records with the colour and transform saved there. Records stay in drawing order, and the
 * device's query methods copy from them.
 */
#include "tests/restraints/paint_recorder.h"

#include <QTextItem>

void RecordingEngine::updateState(const QPaintEngineState& state)
{
    // A part not flagged as dirty keeps its earlier value, so the pen set once holds for later
    // calls.
    if (state.state() & QPaintEngine::DirtyPen)
        colour = state.pen().color();
    if (state.state() & QPaintEngine::DirtyTransform)
        transform = state.transform();
}

void RecordingEngine::drawLines(const QLine* l, int count)
{
    for (int k = 0; k < count; ++k)
        lines.push_back({l[k], colour});
}

void RecordingEngine::drawLines(const QLineF* l, int count)
{
    // toLine rounds to whole pixels, which gives both overloads one integer form to compare.
    for (int k = 0; k < count; ++k)
        lines.push_back({l[k].toLine(), colour});
}

void RecordingEngine::drawTextItem(const QPointF& p, const QTextItem& item)
{
    texts.push_back({item.text(), p.toPoint(), colour, transform});
}

std::vector<QLine> RecordingDevice::lines_in(const QColor& colour) const
{
    std::vector<QLine> found;
    for (const RecordedLine& l : engine.lines)
        if (l.colour == colour)
            found.push_back(l.line);
    return found;
}

std::vector<QString> RecordingDevice::text_list() const
{
    std::vector<QString> found;
    for (const RecordedText& t : engine.texts)
        found.push_back(t.text);
    return found;
}

int RecordingDevice::metric(PaintDeviceMetric metric) const
{
    switch (metric) {
    case PdmWidth:
    case PdmHeight:
        return 2000000;
    case PdmWidthMM:
    case PdmHeightMM:
        return 500000;
    case PdmNumColors:
        return 0x7fffffff;
    case PdmDepth:
        return 32;
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY:
        return 96;
    case PdmDevicePixelRatio:
        return 1;
    case PdmDevicePixelRatioScaled:
        return static_cast<int>(devicePixelRatioFScale());
    }
    return 0;
}
