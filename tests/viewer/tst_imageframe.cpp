/*
 * Tests an image display frame with a zoom slider and four zoom actions. Each test builds a Frame,
 * shows it and waits until it is exposed before loading an image. The tests check that the
 * actions' enabled state follows the zoom state, and that the slider and the view update each
 * other without echoing. They also check that an empty frame ignores the slider, that a still is
 * drawn from the frame's own pixels and not a copy, and that a second viewer is never created.
 */
#include <QtTest>

#include <QAction>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QHBoxLayout>

#include "BrvTest.h"
#include "ImageFixtures.h"
#include "IQImageFrameV2.h"
#include "ImageViewerV2.h"
#include "QDoubleSlider.h"
#include "ViewerWidget.h"

namespace {

// Every Frame is resized to this, so the fit scales the data rows rely on depend on it.
const QSize kFrameSize(800, 600);

// The display frame as the viewer page builds it: the view in a layout, a zoom slider and the
// main window's four zoom actions.
class Frame : public IQImageFrameV2
{
public:
    // The view goes into the layout first, and the slider is then added after it and handed to the
    // frame. The four action pointers point at this object's own members, so they stay valid
    // exactly as long as the Frame.
    Frame()
    {
        auto *layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        createViewer(layout);
        slider = new QDoubleSlider(this);
        layout->addWidget(slider);
        setZoomSlider(slider);
        actualSizeAction = &actualSize;
        fitWindowAction = &fitWindow;
        zoomInAction = &zoomInA;
        zoomOutAction = &zoomOutA;
        resize(kFrameSize);
    }

    // findChild returns the first match or null, so these assume the frame holds a single viewer,
    // which aSecondViewIsNotMade checks.
    ViewerWidget *host() const { return findChild<ViewerWidget *>(); }
    ImageViewerV2 *view() const { return findChild<ImageViewerV2 *>(); }
    // The pixmap the view draws.
    QPixmap drawn() const
    {
        // Returns the first pixmap item found in the scene, or a null pixmap when the scene holds
        // none.
        for (QGraphicsItem *item : view()->scene()->items()) {
            if (auto *pixmapItem = dynamic_cast<QGraphicsPixmapItem *>(item))
                return pixmapItem->pixmap();
        }
        return QPixmap();
    }
    // Renders the viewport as it is on screen, so two frames can be compared pixel for pixel.
    QImage grabbed() const { return view()->viewport()->grab().toImage(); }
    // The order matches the enabled column of the data rows.
    QList<bool> enabled() const
    {
        return {actualSize.isEnabled(), fitWindow.isEnabled(), zoomInA.isEnabled(),
                zoomOutA.isEnabled()};
    }

    QDoubleSlider *slider = nullptr;
    // Parentless actions held by value, so the Frame alone owns them.
    QAction actualSize{nullptr};
    QAction fitWindow{nullptr};
    QAction zoomInA{nullptr};
    QAction zoomOutA{nullptr};
};

using Enabled = QList<bool>;

} // namespace

class tst_ImageFrame : public QObject
{
    Q_OBJECT

private slots:
    void actionsFollowTheZoomState_data()
    {
        QTest::addColumn<QSize>("imageSize");
        QTest::addColumn<QString>("step");
        QTest::addColumn<double>("zoomTo");
        QTest::addColumn<int>("state");
        // actual size, fit window, zoom in, zoom out
        QTest::addColumn<Enabled>("enabled");

        const QSize large(1600, 1200); // fits the window at 0.5, the minimum
        const QSize small(100, 75);    // fits the window at 4.0; the minimum is 1.0
        // With no step, the frame keeps the fit it chose on setImage, which is state 0.
        QTest::newRow("fit in window") << large << "" << 0.0 << 0 << Enabled{true, false, true, false};
        QTest::newRow("actual size") << large << "actual" << 0.0 << 1 << Enabled{false, true, true, true};
        QTest::newRow("fit to width") << large << "width" << 0.0 << 2 << Enabled{true, true, true, true};
        QTest::newRow("free") << large << "zoom" << 2.0 << 2 << Enabled{true, true, true, true};
        QTest::newRow("free at the maximum")
            << large << "zoom" << 10.0 << 3 << Enabled{true, true, false, true};
        QTest::newRow("free at the minimum")
            << small << "zoom" << 1.0 << 4 << Enabled{true, true, true, false};
        // An invalid size yields a null image, which setImage must refuse, leaving every action
        // disabled.
        QTest::newRow("no image") << QSize() << "zoom" << 2.0 << 0 << Enabled{false, false, false, false};
    }

    void actionsFollowTheZoomState()
    {
        QFETCH(QSize, imageSize);
        QFETCH(QString, step);
        QFETCH(double, zoomTo);
        QFETCH(int, state);
        QFETCH(Enabled, enabled);

        Frame frame;
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        const QImage image = imageSize.isValid()
                                 ? BrvTest::gradientImage(imageSize.width(), imageSize.height())
                                 : QImage();
        // setImage reports whether it accepted the image, which should be true exactly when the
        // image is non-null.
        QCOMPARE(frame.setImage(image), !image.isNull());
        if (step == QLatin1String("actual"))
            frame.zoomActual();
        else if (step == QLatin1String("width"))
            frame.host()->setFitMode(FIT_WIDTH);
        else if (step == QLatin1String("zoom"))
            frame.host()->slotZoom(zoomTo);
        // Called explicitly so the enabled flags reflect the step just taken before they are read.
        frame.updateActions();

        QCOMPARE(frame.zoomState(), state);
        QCOMPARE(frame.enabled(), enabled);
    }

    void sliderAndViewDriveEachOther()
    {
        Frame frame;
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        QVERIFY(frame.setImage(BrvTest::gradientImage(1600, 1200)));
        // For a large image the fitted scale is also the slider's minimum, as the next checks
        // require.
        const double fitScale = frame.scale();
        QVERIFY(fitScale < 1.0);
        QCOMPARE(frame.slider->minimum(), double(frame.host()->minScale()));
        QCOMPARE(frame.slider->minimum(), fitScale);
        QCOMPARE(frame.slider->maximum(), 10.0);
        QVERIFY(qAbs(frame.slider->value() - fitScale) < 1e-4);

        // A move of the slider, as the mouse makes it, zooms the view once.
        QSignalSpy viewScales(frame.view(), &ImageViewerV2::scaleChanged);
        QSignalSpy sliderValues(frame.slider, qOverload<double>(&QDoubleSlider::valueChanged));
        // With four decimal places, position 20000 is the value 2.0. A single valueChanged should
        // lead to a single view zoom.
        frame.slider->setSliderPosition(20000);
        QCOMPARE(sliderValues.count(), 1);
        QCOMPARE(viewScales.count(), 1);
        QCOMPARE(frame.scale(), 2.0);

        // A zoom of the view moves the slider and says nothing.
        sliderValues.clear();
        frame.zoomOut();
        // The zoom-out step is multiplied in float, so the expected value is the float product
        // widened to double.
        QCOMPARE(frame.scale(), double(2.0f * 0.8f));
        // The slider holds four decimal places.
        QVERIFY(qAbs(frame.slider->value() - frame.scale()) < 1e-4);
        // A view-driven slider update must not emit valueChanged, or the slider would zoom the
        // view back.
        QCOMPARE(sliderValues.count(), 0);
        QCOMPARE(viewScales.count(), 2);

        frame.zoomFit();
        QCOMPARE(frame.scale(), fitScale);
        QVERIFY(qAbs(frame.slider->value() - fitScale) < 1e-4);
        QCOMPARE(sliderValues.count(), 0);
    }

    void withoutAnImageTheSliderLeavesTheViewAlone()
    {
        Frame frame;
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        QVERIFY(frame.setImage(BrvTest::gradientImage(1600, 1200)));
        // After clear the frame holds no image, so a slider move to 3.0 must not reach the view.
        frame.clear();
        QVERIFY(frame.image().isNull());
        QSignalSpy viewScales(frame.view(), &ImageViewerV2::scaleChanged);
        frame.slider->setSliderPosition(30000);
        QCOMPARE(viewScales.count(), 0);
        frame.updateActions();
        QCOMPARE(frame.enabled(), (Enabled{false, false, false, false}));
    }

    void aStillIsHeldOnce_data()
    {
        QTest::addColumn<QImage>("image");
        // Opaque and translucent sources, converted to the formats the rows below need.
        const QImage photo = ImageFixtures::photoLikeImage(1000, 700);
        const QImage translucent = ImageFixtures::translucentImage(1000, 700);
        QTest::newRow("opaque, as the reader gives it")
            << photo.convertToFormat(QImage::Format_ARGB32);
        QTest::newRow("with alpha") << translucent;
        QTest::newRow("32-bit RGB") << photo;
        QTest::newRow("premultiplied")
            << translucent.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
    void aStillIsHeldOnce()
    {
        // The view draws a still from the pixels the frame keeps, not from a copy of them, and
        // shows what it showed from Qt's own copy: fitted, at actual size and zoomed in.
        QFETCH(QImage, image);
        Frame frame;
        Frame copied;
        for (Frame *shown : {&frame, &copied}) {
            shown->show();
            QVERIFY(QTest::qWaitForWindowExposed(shown));
        }
        QVERIFY(frame.setImage(image));
        // The reference frame gets its pixmap straight from Qt's own conversion, bypassing the
        // frame's setImage.
        copied.view()->showImage(std::make_unique<QPixmap>(QPixmap::fromImage(image)));
        // Equal data pointers mean the drawn pixmap shares the frame image's buffer rather than
        // holding a copy.
        QCOMPARE(frame.drawn().toImage().constBits(), frame.image().constBits());

        // Retries until the timeout, because painting may land after a later event pass.
        QTRY_COMPARE_WITH_TIMEOUT(frame.grabbed(), copied.grabbed(), BrvTest::kEventTimeoutMs);
        for (Frame *shown : {&frame, &copied})
            shown->zoomActual();
        QCOMPARE(frame.grabbed(), copied.grabbed());
        // Both frames are zoomed the same way, so their grabs must still match.
        for (Frame *shown : {&frame, &copied})
            shown->host()->slotZoom(2.5);
        QCOMPARE(frame.grabbed(), copied.grabbed());

        // Other pixels of the same size, put in place, are held once too.
        const QImage other = image.mirrored();
        frame.showPixmap(other);
        // showPixmap must also draw from the given image's buffer without copying it.
        QCOMPARE(frame.drawn().toImage().constBits(), other.constBits());
    }

    void aSecondViewIsNotMade()
    {
        Frame frame;
        ViewerWidget *first = frame.host();
        QVERIFY(first);
        // A parentless layout that the frame does not own. It is deleted right after, so it must
        // be left holding no view.
        auto *other = new QHBoxLayout;
        frame.createViewer(other);
        delete other;
        // Exactly one viewer remains, and it is the original one.
        QCOMPARE(frame.findChildren<ViewerWidget *>().size(), 1);
        QCOMPARE(frame.host(), first);
    }
};

// Generates main for the test class. The moc include is needed because the Q_OBJECT class is
// declared in this .cpp file.
QTEST_MAIN(tst_ImageFrame)
#include "tst_imageframe.moc"
