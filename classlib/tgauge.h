// SPDX-License-Identifier: MIT
// A pie gauge: a disc that fills clockwise from 12 o'clock in whole percent of its range. Assistive
// technology sees a read-only progress bar whose value is progress in minValue..maxValue; its name is the
// accessible name or, failing that, the text of the label whose buddy it is.
#pragma once

#include <QColor>
#include <QRectF>
#include <QWidget>

class TGauge : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(int minValue READ minValue WRITE setMinValue NOTIFY minValueChanged)
    Q_PROPERTY(int maxValue READ maxValue WRITE setMaxValue NOTIFY maxValueChanged)
    Q_PROPERTY(int progress READ progress WRITE setProgress NOTIFY progressChanged)
    Q_PROPERTY(int percent READ percent NOTIFY percentChanged)
    Q_PROPERTY(QColor foregroundColor READ foregroundColor WRITE setForegroundColor NOTIFY foregroundColorChanged)
    Q_PROPERTY(QColor backgroundColor READ backgroundColor WRITE setBackgroundColor NOTIFY backgroundColorChanged)

public:
    explicit TGauge(QWidget* parent = nullptr);
    ~TGauge() override;

    int minValue() const;
    void setMinValue(int value);
    int maxValue() const;
    void setMaxValue(int value);

    // Kept as given; only the drawing limits it to minValue..maxValue.
    int progress() const;
    void setProgress(int value);

    // The filled share in whole percent, 0..100. The widget repaints only when this changes.
    int percent() const;

    // The outline and the filled sector.
    QColor foregroundColor() const;
    void setForegroundColor(const QColor& color);
    // Inside of the disc where it is not filled.
    QColor backgroundColor() const;
    void setBackgroundColor(const QColor& color);

    QSize sizeHint() const override;

signals:
    void minValueChanged(int value);
    void maxValueChanged(int value);
    void progressChanged(int value);
    void percentChanged(int percent);
    void foregroundColorChanged(const QColor& color);
    void backgroundColorChanged(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void updatePercent();
    void updateFrame();

    int m_minValue = 0;
    int m_maxValue = 1000;
    int m_progress = 0;
    int m_percent = 0;
    int m_spanAngle = 0; // painter units, 1/16 degree; negative turns clockwise
    QColor m_foregroundColor = Qt::black;
    QColor m_backgroundColor = Qt::white;
    // Where the logical face lands in the widget: offset and factor, set on resize.
    QPointF m_faceOrigin;
    qreal m_faceScale = 1.0;
};
