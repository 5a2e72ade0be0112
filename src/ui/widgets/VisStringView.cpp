/*
 * Shows the LED animation of a TVisString by turning the engine's current frame into an indexed
 * QImage at every paint. A 5 ms timer polls the engine: a pending repaint request leads to update,
 * and queued messages are re-emitted as the message signal. Board size and LED scale fix the
 * control's size through FitSize after every change. A click copies the frameless picture to the
 * clipboard and saves it to SnapShot.bmp.
 */
#include "ui/widgets/VisStringView.h"

#include <QApplication>
#include <QClipboard>
#include <QPainter>
#include <QSaveFile>
#include <algorithm>

#include "fonts/BoardPicture.h"

namespace tablo {

QImage BoardImage(const TBoardFrame& frame, bool large, bool withFrame) {
    const TBoardPicture p = RenderBoardPicture(frame, large, withFrame);
    QImage image(p.width, p.height, QImage::Format_Indexed8);
    QList<QRgb> table;
    // Each palette entry is split into 8-bit red, green and blue. The picture's pixel values index
    // this table.
    for (uint32_t rgb : kBoardPalette) table.push_back(qRgb((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF));
    image.setColorTable(table);
    // The copy goes row by row because QImage scan lines are padded to 4 bytes, while the picture
    // packs p.width bytes per row.
    for (int y = 0; y < p.height; ++y)
        std::copy_n(p.pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(p.width), p.width,
                    image.scanLine(y));
    return image;
}

TVisStringView::TVisStringView(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The animation publishes frames; the window's thread paints them when they come.
    timer_.setInterval(5);
    connect(&timer_, &QTimer::timeout, this, &TVisStringView::Poll);
    timer_.start();
    FitSize();
}

// Stops playback before the members are destroyed.
TVisStringView::~TVisStringView() { vis_.Stop(); }

void TVisStringView::SetSymbWidth(int modules) {
    vis_.SetSymbWidth(modules);
    FitSize();
}

void TVisStringView::SetSymbHeight(int strips) {
    vis_.SetSymbHeight(strips);
    FitSize();
}

void TVisStringView::SetLargeDisplay(bool large) {
    large_ = large;
    FitSize();
}

QSize TVisStringView::sizeHint() const {
    const int pitch = LedPitch(large_);
    // Modules × 8 LEDs × pitch, plus the frame on both sides, in each direction.
    return {vis_.SymbWidth() * 8 * pitch + 2 * kPreviewFrame, vis_.SymbHeight() * 8 * pitch + 2 * kPreviewFrame};
}

void TVisStringView::FitSize() {
    // A fixed size keeps layouts from stretching the board picture.
    setFixedSize(sizeHint());
    update();
}

void TVisStringView::SetBoard(const TBoardProfile& board) {
    // The width leaves out the route-number section, SofitWidth / 4 modules, and is at least 1.
    // For example, Length 24 with SofitWidth 16 gives 20 modules.
    SetSymbWidth(std::max(board.Length - board.SofitWidth / 4, 1));
    SetSymbHeight(std::max<int>(board.Height, 1));
    SetBuiltInSofits(board.NumberSofit);
}

void TVisStringView::Start() { vis_.Start(); }
void TVisStringView::Stop() { vis_.Stop(); }

void TVisStringView::Clear() {
    vis_.Clear();
    update();
}

void TVisStringView::Poll() {
    // Repaints only when the engine has flagged a new frame since the last poll.
    if (vis_.TakeRepaint()) update();
    for (const auto& m : vis_.TakeMessages()) emit message(QString::fromStdString(m));
}

QImage TVisStringView::Picture() const { return BoardImage(vis_.Frame(), large_, false); }

bool TVisStringView::Snapshot() {
    const QImage picture = Picture();
    // The clipboard gets the picture before the file is written, so a failed write still leaves it
    // there.
    if (QClipboard* clipboard = QApplication::clipboard()) clipboard->setImage(picture);
    // Written beside the old file and renamed over it, so a failed save leaves the old snapshot whole.
    QSaveFile file(QStringLiteral("SnapShot.bmp"));
    if (!file.open(QIODevice::WriteOnly)) return false;
    if (!picture.save(&file, "BMP")) {
        file.cancelWriting();
        return false;
    }
    // commit renames the written file over SnapShot.bmp and returns false if that fails.
    return file.commit();
}

void TVisStringView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The full image, frame included, is rebuilt from the current frame on every paint.
    painter.drawImage(0, 0, BoardImage(vis_.Frame(), large_, true));
}

void TVisStringView::mousePressEvent(QMouseEvent*) {
    if (!Snapshot()) emit message(QStringLiteral("Не удалось записать SnapShot.bmp"));
}

}  // namespace tablo
