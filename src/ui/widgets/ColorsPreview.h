#pragma once
// TColorsPreview: a drawn sample of a colour board with a route number and a text, showing a route's
// colour choice: the number in its colours, the route-number sections ("sofits") in the section colours,
// and the text on its background. Also the screen colours of the board colour codes and of the route's
// section colours, which the colour choosers and the samples share.
#include <QColor>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <cstdint>

namespace tablo {

// The screen colour of a 6-bit board colour code: two bits per channel (red bits 0-1, green 2-3, blue
// 4-5), each giving 0, 0.3, 0.7 or 1.0 of full scale. Codes above 63 use their low six bits.
QColor ColorOfCode(int code);

// The choices of a route's section colours (Color0, Color1) in list order: "---" (none), "Синий",
// "Желтый", "Красный", "Зеленый", "Белый".
QStringList SectionColorNames();
// The screen colour of a section choice; an invalid colour (nothing drawn) for "---" and outside the list.
QColor SectionColor(int index);

class TColorsPreview : public QWidget {
    Q_OBJECT
public:
    // How the route number is shown: no sections (the number before the text), a board with two
    // sections in the section colours around number and text (skStandart), or the number itself drawn
    // on the section colours at both ends (skNumber).
    enum class TSofitKind { None, Standart, Number };

    explicit TColorsPreview(QWidget* parent = nullptr);

    const QString& Text() const { return text_; }
    const QString& Number() const { return number_; }
    QColor NumberColor() const { return numberColor_; }
    QColor NumberBackColor() const { return numberBackColor_; }
    QColor TextColor() const { return textColor_; }
    QColor TextBackColor() const { return textBackColor_; }
    QColor LeftColor() const { return leftColor_; }
    QColor RightColor() const { return rightColor_; }
    double SofitProportion() const { return sofitProportion_; }
    TSofitKind SofitKind() const { return sofitKind_; }

    // Every setter repaints.
    void SetText(const QString& text);
    void SetNumber(const QString& number);
    void SetNumberColor(const QColor& c);
    void SetNumberBackColor(const QColor& c);
    void SetTextColor(const QColor& c);
    void SetTextBackColor(const QColor& c);
    void SetLeftColor(const QColor& c);
    void SetRightColor(const QColor& c);
    // The width of each section strip (skStandart) as a share of the control's height.
    void SetSofitProportion(double proportion);
    void SetSofitKind(TSofitKind kind);
    // The four colours of a board colour value at once (number, number background, text, text background).
    void SetBoardColor(uint32_t value);

    // The font the sample is drawn in: the widget's font at the control's height in pixels.
    QFont SampleFont() const;

    QSize sizeHint() const override { return {320, 40}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void Set(QColor& field, const QColor& c);

    QString text_ = "Купчино";
    QString number_ = "25";
    QColor numberColor_ = Qt::white;
    QColor numberBackColor_ = Qt::black;
    QColor textColor_ = Qt::yellow;
    QColor textBackColor_ = Qt::black;
    QColor leftColor_ = Qt::red;
    QColor rightColor_ = Qt::green;
    double sofitProportion_ = 1.0;
    TSofitKind sofitKind_ = TSofitKind::Number;
};

}  // namespace tablo
