// The window at the scale factor this run was started with (QT_SCALE_FACTOR;
// the suite runs it at 1, 1.25, 1.5 and 2): every caption fits its button
// with its access letter underlined, and the cells are whole device pixels
// in palette colours and silver, never blends.
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <cmath>
#include <memory>
#include <set>

#include "ui_helpers.h"
#include "umain.h"
#include "unittavrin.h"

namespace {

// The smallest rectangle holding every pixel in which two pictures differ.
QRect differences(const QImage& a, const QImage& b)
{
    QRect box;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                box |= QRect(x, y, 1, 1);
    return box;
}

QImage picture(QWidget& widget) { return widget.grab().toImage().convertToFormat(QImage::Format_RGB32); }

}  // namespace

class ScaleTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TfrmMain> window;
    qreal scale = 1;

private slots:
    void init()
    {
        window = std::make_unique<TfrmMain>();
        window->btnStoppClick();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        scale = window->devicePixelRatioF();
        qInfo("device pixel ratio %g", scale);
    }
    void cleanup() { window.reset(); }

    void theScaleIsTheOneAskedFor()
    {
        QCOMPARE(scale, qEnvironmentVariable("QT_SCALE_FACTOR", "1").toDouble());
    }

    void captionsFitTheirButtons_data()
    {
        QTest::addColumn<QString>("name");
        for (const char* name : {"btnNext", "btnStart", "btnStopp", "btnLeer", "btnZufall"})
            QTest::newRow(name) << QString(name);
    }
    void captionsFitTheirButtons()
    {
        QFETCH(QString, name);
        auto* button = window->findChild<QPushButton*>(name);
        QVERIFY(button);
        QCOMPARE(button->font().family(), QString("Liberation Sans Narrow"));
        QVERIFY(button->font().pointSizeF() >= 8);
        QCOMPARE(QFontInfo(button->font()).family(), QString("Liberation Sans Narrow"));  // installed, not a stand-in

        const QString caption = button->text();
        const QImage shown = picture(*button);
        button->setText(QString());
        const QImage blank = picture(*button);
        button->setText(QString(caption).remove('&'));
        const QImage plain = picture(*button);
        button->setText(caption);

        // The text's pixels: 3 px (at scale 1) clear of either side.
        const QRect text = differences(shown, blank);
        const qreal margin = 3 * scale;
        qInfo("%s: text %d..%d of %d device pixels, margins %d and %d", qPrintable(name), text.left(), text.right(),
              shown.width(), text.left(), shown.width() - 1 - text.right());
        QVERIFY(!text.isEmpty());
        QVERIFY(text.left() >= margin);
        QVERIFY(shown.width() - 1 - text.right() >= margin);
        QVERIFY(text.top() >= 1 && text.bottom() < shown.height() - 1);

        // The access letter's underline is drawn, within the text, below
        // the letters' middle.
        const QRect underline = differences(shown, plain);
        QVERIFY(!underline.isEmpty());
        QVERIFY(text.contains(underline));
        QVERIFY(underline.top() > text.center().y());
    }

    void cellsAreWholeDevicePixels()
    {
        QCOMPARE(window->grab().size(), (QSizeF(1236, 621) * scale).toSize());  // 2472 x 1242 at scale 2

        tavrin::Zufall(tavrin::A);
        window->btnStopp->click();
        const QImage cells = clientImage(*window->Spielfeld);
        std::set<QRgb> allowed(std::begin(expected::stateColour), std::end(expected::stateColour));
        allowed.insert(expected::silver);
        // Inside the cells, leaving out the one device pixel at their edge
        // that may be shared with the frame at fractional scales.
        const int right = int(std::floor(800 * scale)) - 1;
        const int bottom = int(std::floor(480 * scale)) - 1;
        for (int y = 1; y < bottom; ++y)
            for (int x = 1; x < right; ++x)
                QVERIFY2(allowed.count(rgbAt(cells, x, y)),
                         qPrintable(QString("pixel %1, %2: %3").arg(x).arg(y).arg(rgbAt(cells, x, y), 6, 16)));

        // At whole scales a cell is exactly its size times the scale, its
        // lines as many pixels wide.
        const int factor = int(scale);
        if (factor != scale)
            return;
        const QRgb first = expected::stateColour[tavrin::A[1][1]];
        const int width = 10 * factor;
        const int height = 20 * factor;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const bool line = x >= width - factor || y >= height - factor;
                QCOMPARE(rgbAt(cells, x, y), line ? expected::silver : first);
            }
    }
};

QTEST_MAIN(ScaleTest)
#include "ui_scale_test.moc"
