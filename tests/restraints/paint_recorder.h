#ifndef QUARVEX_TESTS_PAINT_RECORDER_H
#define QUARVEX_TESTS_PAINT_RECORDER_H

// A paint device that draws nothing and records every line and text that a
// painter hands it, with the pen colour and, for texts, the transform.

#include <QColor>
#include <QLine>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QString>
#include <QTransform>

#include <vector>

struct RecordedLine {
    QLine line;
    QColor colour;
};

struct RecordedText {
    QString text;
    QPoint at;
    QColor colour;
    QTransform transform;
};

class RecordingEngine : public QPaintEngine {
public:
    RecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState& state) override;
    void drawLines(const QLine* lines, int count) override;
    void drawLines(const QLineF* lines, int count) override;
    void drawTextItem(const QPointF& p, const QTextItem& item) override;
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    Type type() const override { return QPaintEngine::User; }

    std::vector<RecordedLine> lines;
    std::vector<RecordedText> texts;

private:
    QColor colour;
    QTransform transform;
};

class RecordingDevice : public QPaintDevice {
public:
    QPaintEngine* paintEngine() const override { return &engine; }
    const std::vector<RecordedLine>& lines() const { return engine.lines; }
    const std::vector<RecordedText>& texts() const { return engine.texts; }
    // Lines drawn in this colour, in order.
    std::vector<QLine> lines_in(const QColor& colour) const;
    std::vector<QString> text_list() const;

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    mutable RecordingEngine engine;
};

#endif
