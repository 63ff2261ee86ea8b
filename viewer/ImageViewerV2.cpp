/*
 * Shows one still pixmap or the frames of one animation by scaling a single pixmap item that sits
 * at the centre of a large fixed scene, while the view itself is only scrolled. Every zoom or fit
 * path follows the same order: set the item's scale through setScale, place the view with
 * centerOn, then call keepImageInView and recentre to clamp the position. After that,
 * requestScaling may ask the prescaler for a smoothed copy, which arrives later through a signal.
 * Animation frames flow from m_animation through onAnimationTimer or showAnimationFrame into
 * presentFrame, which swaps the item's pixels. A frame the source has not read yet is recorded in
 * m_pendingFrame and shown later by onReadingMoved. Lock modes (1 for zoom, 2 for view) override
 * the fit a new image gets, and view lock keeps m_savedViewCentre current after every scroll.
 */
#include "ImageViewerV2.h"

#include <QCursor>
#include <QDebug>
#include <QGraphicsScene>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTimeLine>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

#include "ViewPixmapItem.h"
#include "ViewPrescaler.h"
#include "documents/QMovieProxy.h"
#include "imaging/IQReleaseBehind.h"

namespace {

// setBackground uses this colour whatever m_fullscreen holds.
const QColor kBackground(0x22, 0x22, 0x22);
// The scene is a square of this many units, and updatePixmap puts the image's centre at its
// middle, so the view can scroll well past any image edge before hitting the scene border.
constexpr qreal kSceneSize = 200000.0;
// resizeEvent restarts the scale timer on every resize, so requestScaling runs only once resizing
// has been quiet for this long.
constexpr int kScaleTimerMs = 80;
// requestScaling asks only for scales strictly below this, so at 1.0 only downscaled stills get a
// prescaled copy.
constexpr float kScalingThreshold = 1.0f;
// Viewport area in pixels above which zoom-by-drag forces fast scaling until the button is
// released.
constexpr qint64 kLargeViewport = 2073600;

// Rounds each coordinate half away from zero, e.g. (2.5, -1.4) becomes (3, -1).
QPoint roundedPoint(const QPointF &point)
{
    return QPoint(int(std::lround(point.x())), int(std::lround(point.y())));
}

} // namespace

ImageViewerV2::ImageViewerV2(QWidget *parent)
    : QGraphicsView(parent)
{
    // Only the changed region is repainted on each update.
    setViewportUpdateMode(QGraphicsView::MinimalViewportUpdate);
    // The scene's background brush covers the whole viewport, so Qt need not clear it before
    // painting.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
    setAcceptDrops(false);
    // The ratio is read once here; every pixmap gets it, and sizes convert between device and
    // logical pixels with it.
    m_dpr = devicePixelRatioF();

    // When a scroll animation ends, view lock records where it stopped.
    for (Qt::Orientation orientation : {Qt::Horizontal, Qt::Vertical})
        connect(m_scroller.timeLine(orientation), &QTimeLine::finished, this,
                &ImageViewerV2::onScrollTimelineFinished);

    m_animationTimer = new QTimer(this);
    m_animationTimer->setSingleShot(true);
    // Each frame is armed against its due time, which only a precise timer keeps.
    m_animationTimer->setTimerType(Qt::PreciseTimer);
    m_scaleTimer = new QTimer(this);
    m_scaleTimer->setSingleShot(true);
    m_scaleTimer->setInterval(kScaleTimerMs);
    // Four pixels scaled by the ratio; mouseMoveEvent divides by m_dpr again, so the drag
    // threshold is 4 logical pixels (dpr 2 gives 8, then 8 / 2 = 4).
    m_zoomThreshold = int(m_dpr * 4.0);

    // The item is owned here as well as added to the scene; the destructor takes it out of the
    // scene before deleting it.
    m_item = std::make_unique<ViewPixmapItem>();
    m_item->setTransformationMode(Qt::SmoothTransformation);
    m_item->setScale(1.0);
    // The bars are hidden but still hold the scroll position that scrollToX, scrollToY and
    // setScrollPosition set.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    m_scene = std::make_unique<QGraphicsScene>();
    m_scene->setSceneRect(0, 0, kSceneSize, kSceneSize);
    setBackground();
    m_scene->addItem(m_item.get());
    setFrameShape(QFrame::NoFrame);
    setScene(m_scene.get());

    connect(m_scroller.timeLine(Qt::Horizontal), &QTimeLine::frameChanged, this,
            &ImageViewerV2::scrollToX);
    connect(m_scroller.timeLine(Qt::Vertical), &QTimeLine::frameChanged, this,
            &ImageViewerV2::scrollToY);
    connect(m_animationTimer, &QTimer::timeout, this, &ImageViewerV2::onAnimationTimer,
            Qt::UniqueConnection);
    connect(m_scaleTimer, &QTimer::timeout, this, &ImageViewerV2::requestScaling,
            Qt::DirectConnection);
    // A change on either bar emits both current values.
    const auto emitPosition = [this] {
        emit positionChanged(horizontalScrollBar()->value(), verticalScrollBar()->value());
    };
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, emitPosition);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, emitPosition);

    // A copy made for an image that has gone since is not used.
    m_prescaler = std::make_unique<ViewPrescaler>();
    // A prescaled copy is only used while a still image is shown; animation frames are never
    // prescaled.
    connect(m_prescaler.get(), &ViewPrescaler::prescaled, this, [this](const QPixmap &pixmap) {
        if (m_pixmap && !m_animation.isOpen())
            m_item->setPrescaled(pixmap);
    });

    // Must come last: it sets the background on m_scene, the mode on m_item, and through
    // setFitMode can reach m_prescaler.
    readSettings();
}

ImageViewerV2::~ImageViewerV2()
{
    // No copy may be delivered to a view that is gone.
    m_prescaler.reset();
    // Going away is not a change anyone needs to hear about.
    blockSignals(true);
    // No timer or scroll animation may call back into the view while it is torn down.
    m_animationTimer->stop();
    m_scaleTimer->stop();
    stopScrollTimelines();
    // Taken before the pixmap goes and handed to IQReleaseBehind only after the item and pixmap
    // are gone.
    QImage shown = releasedPixels();
    // Removed first, so destroying the scene does not delete the item a second time.
    m_scene->removeItem(m_item.get());
    m_item.reset();
    m_animation.close();
    m_pixmap.reset();
    IQReleaseBehind::release(std::move(shown));
    // Detached before the scene is destroyed, so the view never points at a deleted scene.
    setScene(nullptr);
    m_scene.reset();
}

ImageFitMode ImageViewerV2::fitMode() const
{
    return m_fitMode;
}

QRect ImageViewerV2::imageRect() const
{
    // The item's bounds with its scale applied, mapped through the scene into viewport
    // coordinates.
    const QRectF sceneRect = m_item->mapToScene(m_item->boundingRect()).boundingRect();
    return QRect(mapFromScene(sceneRect.topLeft()), mapFromScene(sceneRect.bottomRight()));
}

float ImageViewerV2::currentScale() const
{
    return float(m_item->scale());
}

QSize ImageViewerV2::sourceSize() const
{
    return m_pixmap ? m_pixmap->size() : QSize(0, 0);
}

void ImageViewerV2::showImage(std::unique_ptr<QPixmap> pixmap)
{
    if (!pixmap || pixmap->isNull())
        return;
    reset();
    displayPixmap(std::move(pixmap));
}

void ImageViewerV2::setScaledPixmap(std::unique_ptr<QPixmap> pixmap)
{
    if (!pixmap || pixmap->isNull())
        return;
    // With nothing placed yet there is no position to keep: place it as a new image.
    if (!m_pixmap) {
        displayPixmap(std::move(pixmap));
        return;
    }
    setPixmapOnItem(std::move(pixmap));
    m_item->update();
}

bool ImageViewerV2::hasImage() const
{
    return m_pixmap != nullptr;
}

bool ImageViewerV2::viewportFitsImage() const
{
    if (!m_pixmap)
        return true;
    const QRect area = viewport()->rect();
    // Viewport compared in device pixels, e.g. 800 x 600 at ratio 1.5 is 1200 x 900, which fits a
    // 1000 x 900 pixmap. Without a pixmap the result is true.
    return area.width() * m_dpr >= m_pixmap->width() && area.height() * m_dpr >= m_pixmap->height();
}

ScalingFilter ImageViewerV2::scalingFilter() const
{
    return m_scalingFilter;
}

bool ImageViewerV2::hasAnimation() const
{
    return m_animation.isOpen();
}

bool ImageViewerV2::isPlaying() const
{
    return m_animationTimer->isActive();
}

int ImageViewerV2::currentFrameNumber() const
{
    return m_animation.isOpen() ? m_animation.current() : 0;
}

float ImageViewerV2::minScale() const
{
    return m_minScale;
}

float ImageViewerV2::maxScale() const
{
    return m_maxScale;
}

bool ImageViewerV2::loopPlayback() const
{
    return m_loopPlayback;
}

void ImageViewerV2::setFrameHook(FrameHook hook, void *context)
{
    m_frameHook = hook;
    m_frameHookContext = context;
}

void ImageViewerV2::setFrameCacheLimit(qint64 bytes)
{
    m_animation.cache().setLimit(bytes);
}

qint64 ImageViewerV2::frameCacheLimit() const
{
    return m_animation.cache().limit();
}

qint64 ImageViewerV2::frameCacheSize() const
{
    return m_animation.cache().size();
}

// ---- Scale and fit ------------------------------------------------------------------------

void ImageViewerV2::setScale(float scale)
{
    if (!m_pixmap)
        return;
    // Clamped to [m_minScale, m_maxScale], e.g. 12 with a maximum of 10 becomes 10; scaleChanged
    // is emitted even when the value does not change.
    scale = std::max(std::min(scale, m_maxScale), m_minScale);
    m_item->setScale(scale);
    m_item->setTransformationMode(chooseTransformationMode());
    m_item->show();
    emit scaleChanged(scale);
}

Qt::TransformationMode ImageViewerV2::chooseTransformationMode() const
{
    // Forced fast scaling wins. For stills, upscaling without m_smoothUpscaling is fast and
    // otherwise the filter decides. For animations, m_smoothAnimatedImages must be on, and then
    // upscaling again needs m_smoothUpscaling. Example: a still at scale 2 without smooth
    // upscaling gives FastTransformation.
    if (m_forceFastScaling)
        return Qt::FastTransformation;
    const float scale = currentScale();
    if (!m_animation.isOpen()) {
        if (scale > 1.0f && !m_smoothUpscaling)
            return Qt::FastTransformation;
        return m_scalingFilter == FILTER_BILINEAR ? Qt::SmoothTransformation
                                                  : Qt::FastTransformation;
    }
    if (!m_smoothAnimatedImages)
        return Qt::FastTransformation;
    if (scale <= 1.0f)
        return Qt::SmoothTransformation;
    return m_smoothUpscaling ? Qt::SmoothTransformation : Qt::FastTransformation;
}

float ImageViewerV2::fitWindowScale() const
{
    // Without a pixmap, the last computed value is returned.
    if (!m_pixmap || m_pixmap->isNull())
        return m_fitWindowScale;
    const qreal dpr = devicePixelRatioF();
    const double sx = dpr * viewport()->width() / double(m_pixmap->width());
    const double sy = dpr * viewport()->height() / double(m_pixmap->height());
    // The smaller axis ratio wins, e.g. viewport 800 x 600 at ratio 1 and pixmap 1600 x 900 give
    // 0.5 and 0.667, so 0.5.
    float scale = float(std::min(sx, sy));
    if (m_expandImage)
        scale = std::min(scale, m_expandLimit);
    return scale;
}

void ImageViewerV2::updateScaleRange()
{
    m_fitWindowScale = fitWindowScale();
    // An image that already fits cannot be zoomed below 1:1; a larger one cannot go below its
    // fit-window scale. A lock scale below that lowers the floor, e.g. a fit of 0.25 with a lock
    // at 0.1 gives 0.1.
    m_minScale = viewportFitsImage() ? 1.0f : m_fitWindowScale;
    if (m_lockMode != 0 && m_minScale > m_lockScale)
        m_minScale = m_lockScale;
    emit scaleRangeChanged(m_minScale, m_maxScale);
}

QPoint ImageViewerV2::viewportCentre() const
{
    const QRect area = viewport()->rect();
    // Half of right minus left, e.g. a viewport 800 wide has right 799, so x is 399.
    return QPoint((area.right() - area.left()) / 2, (area.bottom() - area.top()) / 2);
}

QPointF ImageViewerV2::visibleCentre() const
{
    return mapToScene(viewport()->rect()).boundingRect().center();
}

void ImageViewerV2::setZoomAnchor(const QPoint &viewportPos)
{
    m_zoomAnchorViewport = viewportPos;
    // The anchor is kept both in viewport pixels and as a point on the image, so that point can be
    // found again after the scale changes.
    m_zoomAnchorItem = m_item->mapFromScene(mapToScene(viewportPos));
}

void ImageViewerV2::zoomAtAnchor(float scale)
{
    // Compared before clamping, so a scale beyond the range still calls setScale and only then
    // gets clamped.
    if (scale == currentScale())
        return;
    const QPointF centre = visibleCentre();
    setScale(scale);
    // Where the anchored image point now sits in the viewport. Moving the centre by its drift puts
    // it back under the anchor: a point that went from (400, 300) to (460, 330) moves the centre
    // by (60, 30). This works because scene units are viewport pixels.
    const QPointF anchorNow = viewportTransform().map(m_item->mapToScene(m_zoomAnchorItem));
    centerOn(centre + (anchorNow - QPointF(m_zoomAnchorViewport)));
    requestScaling();
}

void ImageViewerV2::zoomWithAnchorSetting(float scale)
{
    // Anchor setting 0 scales about the image centre; 1 anchors at the viewport centre; any other
    // value anchors at the cursor.
    if (m_actualSizeAnchor == 0) {
        setScale(scale);
        keepImageInView();
        if (scaledImageSize().height() > viewport()->rect().height())
            centerOn(sceneRect().center().x(), 0.0);
    } else {
        setZoomAnchor(m_actualSizeAnchor == 1 ? viewportCentre()
                                              : mapFromGlobal(QCursor::pos()));
        zoomAtAnchor(scale);
        keepImageInView();
    }
    recentre();
}

void ImageViewerV2::applyFitModeAfterZoom()
{
    // Exact float equality holds mainly when a zoom is clamped to m_minScale and that equals the
    // fit-window scale, i.e. zooming out of an image larger than the view.
    m_fitMode = currentScale() == m_fitWindowScale ? FIT_WINDOW : FIT_FREE;
}

void ImageViewerV2::zoomIn()
{
    if (!m_pixmap)
        return;
    setZoomAnchor(viewportCentre());
    // The step multiplies the scale: with a step of 0.2, zoomIn takes 1.0 to 1.2, and zoomOut then
    // takes 1.2 to 0.96, not back to 1.0.
    zoomAtAnchor(float(double(currentScale()) * (1.0 + double(m_zoomStep))));
    keepImageInView();
    recentre();
    applyFitModeAfterZoom();
}

void ImageViewerV2::zoomOut()
{
    if (!m_pixmap)
        return;
    setZoomAnchor(viewportCentre());
    zoomAtAnchor(float(double(currentScale()) * (1.0 - double(m_zoomStep))));
    keepImageInView();
    recentre();
    applyFitModeAfterZoom();
}

void ImageViewerV2::zoomInCursor()
{
    // With the cursor outside the widget, the zoom is anchored at the viewport centre instead.
    if (!testAttribute(Qt::WA_UnderMouse)) {
        zoomIn();
        return;
    }
    if (!m_pixmap)
        return;
    setZoomAnchor(mapFromGlobal(QCursor::pos()));
    zoomAtAnchor(float(double(currentScale()) * (1.0 + double(m_zoomStep))));
    applyFitModeAfterZoom();
    keepImageInView();
    recentre();
}

void ImageViewerV2::zoomOutCursor()
{
    if (!testAttribute(Qt::WA_UnderMouse)) {
        zoomOut();
        return;
    }
    if (!m_pixmap)
        return;
    setZoomAnchor(mapFromGlobal(QCursor::pos()));
    zoomAtAnchor(float(double(currentScale()) * (1.0 - double(m_zoomStep))));
    applyFitModeAfterZoom();
    keepImageInView();
    recentre();
}

void ImageViewerV2::zoom(float scale)
{
    if (!m_pixmap)
        return;
    setZoomAnchor(viewportCentre());
    zoomAtAnchor(scale);
    keepImageInView();
    recentre();
    applyFitModeAfterZoom();
}

void ImageViewerV2::keepImageInView()
{
    if (!m_pixmap)
        return;
    QPointF centre = visibleCentre();
    const QSize size = scaledImageSize();
    const QRect area = viewport()->rect();
    // On each axis where the scaled image is no larger than the viewport, the view centres on the
    // scene centre, which is the image centre, since the image is placed there and scaled about
    // its own centre.
    if (size.width() <= area.width())
        centre.setX(sceneRect().center().x());
    if (size.height() <= area.height())
        centre.setY(sceneRect().center().y());
    centerOn(centre);
}

void ImageViewerV2::recentre()
{
    if (!m_pixmap)
        return;
    // Bounds of the scaled image in widget pixels, from its scene rectangle.
    const QRectF image = m_item->mapToScene(m_item->boundingRect()).boundingRect();
    const QPoint topLeft = mapFromScene(image.topLeft());
    const QPoint bottomRight = mapFromScene(image.bottomRight());
    const int width = rect().width();
    const int height = rect().height();
    // Of an image larger than the view, no edge may stand inside it.
    const auto shift = [](int near, int far, int extent) {
        // An image spanning no more than the viewport needs no shift. Otherwise, a near edge
        // inside the view is moved to the start (near 50 shifts by 50), and a far edge inside it
        // is moved to the end (near -300, far 600 at extent 800 shifts by -200).
        if (extent - 1 >= far - near)
            return 0;
        if (near >= 1)
            return near;
        if (far <= extent - 1)
            return far - extent;
        return 0;
    };
    const int dx = shift(topLeft.x(), bottomRight.x(), width);
    const int dy = shift(topLeft.y(), bottomRight.y(), height);
    if (dx != 0 || dy != 0)
        centerOn(visibleCentre() + QPointF(dx, dy));
}

QSize ImageViewerV2::scaledImageSize() const
{
    if (!m_pixmap)
        return QSize(0, 0);
    const QRectF image = m_item->mapToScene(m_item->boundingRect()).boundingRect();
    // Scene units equal viewport pixels here, e.g. a 1000 x 800 pixmap at ratio 1 and scale 0.5
    // gives 500 x 400.
    return QSize(int(std::lround(image.width())), int(std::lround(image.height())));
}

bool ImageViewerV2::scaledImageFits() const
{
    const QSize size = scaledImageSize();
    const QRect area = viewport()->rect();
    return size.width() <= area.width() && size.height() <= area.height();
}

void ImageViewerV2::setFitMode(ImageFitMode mode)
{
    // A pending rescale or an unfinished scroll animation would otherwise move or rescale the view
    // after the new fit.
    m_scaleTimer->stop();
    stopScrollTimelines();
    m_fitMode = mode;
    applyCurrentFitMode();
    requestScaling();
}

void ImageViewerV2::setFitOriginal()
{
    setFitMode(FIT_ORIGINAL);
}

void ImageViewerV2::setFitWidth()
{
    setFitMode(FIT_WIDTH);
    requestScaling();
}

void ImageViewerV2::setFitWindow()
{
    setFitMode(FIT_WINDOW);
    requestScaling();
}

void ImageViewerV2::applyCurrentFitMode()
{
    if (!m_pixmap)
        return;
    switch (m_fitMode) {
    case FIT_WIDTH:
        applyFitWidth();
        break;
    case FIT_WINDOW:
        applyFitWindow();
        break;
    case FIT_ORIGINAL:
        zoomWithAnchorSetting(1.0f);
        break;
    case FIT_FREE:
        break;
    }
}

void ImageViewerV2::applyFitWindow()
{
    // An image that fits and may not be enlarged is shown at 1:1, using the anchor setting.
    if (viewportFitsImage() && !m_expandImage) {
        zoomWithAnchorSetting(1.0f);
        return;
    }
    if (currentScale() != m_fitWindowScale) {
        m_item->show();
        setScale(m_fitWindowScale);
    }
    centerOn(m_item.get());
}

void ImageViewerV2::applyFitWidth()
{
    // Assumes a pixmap; applyCurrentFitMode checks for one. Example: a viewport 1000 wide at ratio
    // 1 and a pixmap 2500 wide give 0.4; a 200-wide pixmap gives 5, which is capped at 4 by the
    // limit, or at 1 without expansion.
    float scale = float(m_dpr * viewport()->width() / double(m_pixmap->width()));
    if (!m_expandImage)
        scale = std::min(1.0f, scale);
    scale = std::min(m_expandLimit, scale);
    if (scale != currentScale()) {
        m_item->show();
        setScale(scale);
    }
    keepImageInView();
    // A tall result starts at the image top, the same way as in zoomWithAnchorSetting.
    if (scaledImageSize().height() > viewport()->rect().height())
        centerOn(visibleCentre().x(), 0.0);
    recentre();
}

// The fit a newly shown image or animation gets: the default mode, or the locked scale.
void ImageViewerV2::applyNewImageFit()
{
    if (m_pixmap)
        updateScaleRange();
    // The mode carries over to the next image only when keepFitMode is set and the mode is not
    // FIT_FREE.
    if (!m_keepFitMode || m_fitMode == FIT_FREE)
        m_fitMode = m_defaultFitMode;
    // A lock overrides the fit: the locked scale is reused, and view lock also puts back the saved
    // relative position.
    if (m_lockMode != 0) {
        m_fitMode = FIT_FREE;
        zoomWithAnchorSetting(m_lockScale);
        if (m_lockMode == 2)
            restoreViewCentre();
    } else {
        applyCurrentFitMode();
    }
}

// ---- Scrolling and locks -------------------------------------------------------------------

void ImageViewerV2::scrollUp()
{
    scrollAnimated(0, -ViewScroller::kStep);
}

void ImageViewerV2::scrollDown()
{
    scrollAnimated(0, ViewScroller::kStep);
}

void ImageViewerV2::scrollLeft()
{
    scrollAnimated(-ViewScroller::kStep, 0);
}

void ImageViewerV2::scrollRight()
{
    scrollAnimated(ViewScroller::kStep, 0);
}

void ImageViewerV2::scrollAnimated(int dx, int dy)
{
    // Each axis animates from its current bar value; a zero delta still goes through the scroller.
    m_scroller.step(Qt::Horizontal, horizontalScrollBar()->value(), dx);
    m_scroller.step(Qt::Vertical, verticalScrollBar()->value(), dy);
    // Saved when the scroll starts, and again by onScrollTimelineFinished when it ends.
    if (m_lockMode == 2)
        saveViewCentre();
}

void ImageViewerV2::scrollToX(int x)
{
    // Each animation frame sets the bar, then clamps so the image never scrolls out of place.
    horizontalScrollBar()->setValue(x);
    keepImageInView();
    recentre();
    viewport()->update();
}

void ImageViewerV2::scrollToY(int y)
{
    verticalScrollBar()->setValue(y);
    keepImageInView();
    recentre();
    viewport()->update();
}

void ImageViewerV2::onScrollTimelineFinished()
{
    if (m_lockMode == 2)
        saveViewCentre();
}

void ImageViewerV2::stopScrollTimelines()
{
    m_scroller.stop();
}

void ImageViewerV2::setScrollPosition(int x, int y)
{
    stopScrollTimelines();
    horizontalScrollBar()->setValue(x);
    verticalScrollBar()->setValue(y);
    keepImageInView();
    recentre();
    if (m_lockMode == 2)
        saveViewCentre();
}

void ImageViewerV2::scrollBy(int dx, int dy)
{
    // Relative to the bars' current values, and without animation.
    setScrollPosition(horizontalScrollBar()->value() + dx, verticalScrollBar()->value() + dy);
}

void ImageViewerV2::saveViewCentre()
{
    if (!m_pixmap)
        return;
    const QPointF centre = mapToScene(viewport()->rect().center());
    const QRectF image = m_item->sceneBoundingRect();
    if (image.width() <= 0 || image.height() <= 0)
        return;
    // The centre is stored as a fraction of the image, clamped to [0, 1]. Example: image left
    // 99000, width 2000 and centre 100000 give (100000 + 1 - 99000) / 2000 = 0.5005.
    m_savedViewCentre.setX(qBound(0.0, (centre.x() + 1.0 - image.left()) / image.width(), 1.0));
    m_savedViewCentre.setY(qBound(0.0, (centre.y() + 1.0 - image.top()) / image.height(), 1.0));
}

void ImageViewerV2::restoreViewCentre()
{
    const QRectF image = m_item->sceneBoundingRect();
    // The inverse of saveViewCentre on the image's current scene rectangle, then clamped.
    centerOn(image.left() + m_savedViewCentre.x() * image.width(),
             image.top() + m_savedViewCentre.y() * image.height());
    keepImageInView();
    recentre();
}

void ImageViewerV2::toggleLockZoom()
{
    if (!m_pixmap)
        return;
    // Switching from view lock to zoom lock goes through enterLockMode again and captures the
    // current scale.
    if (m_lockMode != 1) {
        m_lockMode = 1;
        enterLockMode();
    } else {
        m_lockMode = 0;
    }
}

bool ImageViewerV2::lockZoomEnabled()
{
    return m_lockMode == 1;
}

void ImageViewerV2::toggleLockView()
{
    if (!m_pixmap)
        return;
    if (m_lockMode != 2) {
        m_lockMode = 2;
        enterLockMode();
    } else {
        m_lockMode = 0;
    }
}

bool ImageViewerV2::lockViewEnabled()
{
    return m_lockMode == 2;
}

void ImageViewerV2::enterLockMode()
{
    // Setting FIT_FREE keeps resizes from refitting while a lock holds.
    m_lockScale = currentScale();
    m_fitMode = FIT_FREE;
    if (m_lockMode == 2)
        saveViewCentre();
}

ImageScrolling ImageViewerV2::imageScrolling()
{
    // Always zoom, whatever is asked.
    return SCROLL_ZOOM;
}

// ---- Settings and filters ------------------------------------------------------------------

void ImageViewerV2::readSettings()
{
    // Fixed values are set here; nothing is read from a store.
    m_expandImage = true;
    m_smoothAnimatedImages = true;
    m_smoothUpscaling = true;
    m_expandLimit = 4.0f;
    m_keepFitMode = false;
    m_zoomStep = 0.2f;
    m_defaultFitMode = FIT_WINDOW;
    m_actualSizeAnchor = 1;
    setBackground();
    if (m_pixmap)
        updateScaleRange();
    setScalingFilter(FILTER_BILINEAR);
    // Applies the default fit and, through setFitMode, requests scaling.
    setFitMode(m_defaultFitMode);
}

void ImageViewerV2::setBackground()
{
    m_scene->setBackgroundBrush(kBackground);
}

void ImageViewerV2::onFullscreenModeChanged(bool mode)
{
    // The flag is stored, but setBackground paints the same colour either way.
    m_fullscreen = mode;
    setBackground();
}

void ImageViewerV2::setExpandImage(bool mode)
{
    m_expandImage = mode;
    if (m_pixmap)
        updateScaleRange();
    applyCurrentFitMode();
    requestScaling();
}

void ImageViewerV2::show()
{
    setMouseTracking(false);
    QWidget::show();
    setMouseTracking(true);
}

void ImageViewerV2::hide()
{
    setMouseTracking(false);
    QWidget::hide();
}

void ImageViewerV2::setFilterNearest()
{
    if (m_scalingFilter == FILTER_NEAREST)
        return;
    m_scalingFilter = FILTER_NEAREST;
    m_item->setTransformationMode(chooseTransformationMode());
    // Unlike setFilterBilinear, this also shows the item when a pixmap is present.
    if (m_pixmap)
        m_item->show();
    requestScaling();
}

void ImageViewerV2::setFilterBilinear()
{
    if (m_scalingFilter == FILTER_BILINEAR)
        return;
    m_scalingFilter = FILTER_BILINEAR;
    m_item->setTransformationMode(chooseTransformationMode());
    requestScaling();
}

void ImageViewerV2::setScalingFilter(ScalingFilter filter)
{
    if (m_scalingFilter == filter)
        return;
    m_scalingFilter = filter;
    m_item->setTransformationMode(chooseTransformationMode());
    if (filter == FILTER_NEAREST && m_pixmap)
        m_item->show();
    requestScaling();
}

void ImageViewerV2::requestScaling()
{
    if (!m_pixmap || m_animation.isOpen())
        return;
    const float scale = currentScale();
    // Nothing is asked at exactly 1:1, when upscaling without m_smoothUpscaling, or at or above
    // kScalingThreshold. Animations never get here.
    if (scale == 1.0f || !(scale < 1.0f || m_smoothUpscaling) || !(scale < kScalingThreshold))
        return;
    const QSize size = scaledImageSize();
    // Scaled size in device pixels, e.g. 500 x 400 at ratio 2 asks for 1000 x 800.
    const QSize scaled(int(std::lround(size.width() * m_dpr)),
                       int(std::lround(size.height() * m_dpr)));
    // Emitted for either filter; only bilinear goes to the prescaler.
    emit scalingRequested(scaled, m_scalingFilter);
    if (m_scalingFilter == FILTER_BILINEAR)
        m_prescaler->request(*m_pixmap, scaled, m_dpr);
}

// ---- Showing pixmaps -----------------------------------------------------------------------

void ImageViewerV2::setPixmapOnItem(std::unique_ptr<QPixmap> pixmap)
{
    // A copy made for the old pixels is dropped before the new pixmap goes in, so it is never
    // drawn over it.
    m_prescaler->cancel();
    m_item->clearPrescaled();
    QImage shown = releasedPixels();
    m_pixmap = std::move(pixmap);
    // With the ratio set, the item's logical size is pixels / m_dpr.
    m_pixmap->setDevicePixelRatio(m_dpr);
    m_item->setPixmap(*m_pixmap);
    IQReleaseBehind::release(std::move(shown));
}

QImage ImageViewerV2::releasedPixels() const
{
    // The pixmap's own pixels, shared: once the view lets go of the pixmap, they are what is
    // left of it.
    return m_pixmap ? m_pixmap->toImage() : QImage();
}

void ImageViewerV2::displayPixmap(std::unique_ptr<QPixmap> pixmap)
{
    updatePixmap(std::move(pixmap));
    // setScale, if the fit below calls it, replaces this with chooseTransformationMode's answer.
    m_item->setTransformationMode(m_scalingFilter == FILTER_BILINEAR ? Qt::SmoothTransformation
                                                                     : Qt::FastTransformation);
    m_item->show();
    applyNewImageFit();
    requestScaling();
    viewport()->update();
}

void ImageViewerV2::updatePixmap(std::unique_ptr<QPixmap> pixmap)
{
    setPixmapOnItem(std::move(pixmap));
    // Centred in the scene, and scaled about its own centre.
    const QSizeF size = QSizeF(m_pixmap->size()) / m_dpr;
    // Puts the image centre at the scene centre, e.g. 1000 x 800 pixels at ratio 2 give 500 x 400
    // and an offset of (99750, 99800).
    m_item->setOffset(kSceneSize / 2 - size.width() / 2, kSceneSize / 2 - size.height() / 2);
    // Scaling about the item's centre keeps that centre fixed as the scale changes.
    m_item->setTransformOriginPoint(m_item->boundingRect().center());
    m_item->update();
}

void ImageViewerV2::reset()
{
    stopScrollTimelines();
    m_prescaler->cancel();
    m_item->clearPrescaled();
    QImage shown = releasedPixels();
    // The item drops the old pixels before m_pixmap is freed, and the shared image is released
    // last.
    m_item->setPixmap(QPixmap());
    m_item->setScale(1.0);
    m_pixmap.reset();
    IQReleaseBehind::release(std::move(shown));
    stopAnimation();
    m_animation.close();
    m_pendingFrame = -1;
    m_playOnLanding = false;
    // The view returns to the scene centre, where the next image will be placed.
    centerOn(sceneRect().center());
    viewport()->update();
}

void ImageViewerV2::closeImage()
{
    reset();
}

// ---- Playback ------------------------------------------------------------------------------

bool ImageViewerV2::showAnimation(std::unique_ptr<QMovieProxy> &movie)
{
    // A source that is not valid, or has nothing to show, stays with the caller.
    FrameCache::Frame first;
    // Checked before reset, so a refused source leaves the current image and state as they are.
    if (!AnimationFrames::firstFrame(movie.get(), &first))
        return false;

    reset();
    m_animation.open(std::move(movie), first);
    // Told on the source's reading thread; heard here, on the view's.
    m_animation.setReadingMoved(
        [this] { QMetaObject::invokeMethod(this, "onReadingMoved", Qt::QueuedConnection); });
    m_item->setTransformationMode(m_smoothAnimatedImages ? Qt::SmoothTransformation
                                                         : Qt::FastTransformation);
    // No refit here; applyNewImageFit below fits the first frame.
    presentFrame(first.pixmap, false);
    // The hook or a frameChanged receiver may have closed the animation; the source was still
    // taken, so the result is true.
    if (!m_animation.isOpen())
        return true;
    emit durationChanged(first.delay, m_animation.count());
    applyNewImageFit();
    startAnimation();
    return true;
}

void ImageViewerV2::startAnimation()
{
    // An animation with fewer than two frames is never played.
    if (!m_animation.isOpen() || m_animation.count() < 2)
        return;
    stopAnimation();
    // Playing goes on from the frame on screen, not from one still on its way.
    m_pendingFrame = -1;
    emit animationPaused(false);
    const int delay = m_animation.delayOf(m_animation.current());
    // The timer is armed with what the clock returns for the current frame's delay.
    m_animationTimer->start(m_animation.clock().start(delay));
}

void ImageViewerV2::stopAnimation()
{
    if (!m_animation.isOpen())
        return;
    emit animationPaused(true);
    m_animationTimer->stop();
    m_playOnLanding = false;
}

void ImageViewerV2::setLoopPlayback(bool mode)
{
    // Turning looping on while an animation is open starts playback again; at the last frame, the
    // next tick wraps to 0.
    if (m_animation.isOpen() && mode && !m_loopPlayback)
        startAnimation();
    m_loopPlayback = mode;
}

void ImageViewerV2::nextFrame()
{
    const int current = m_animation.current();
    // Steps forward and wraps from the last frame to 0; prevFrame wraps from 0 to the last.
    if (m_animation.isOpen())
        showAnimationFrame(current >= m_animation.count() - 1 ? 0 : current + 1);
}

void ImageViewerV2::prevFrame()
{
    const int current = m_animation.current();
    if (m_animation.isOpen())
        showAnimationFrame(current <= 0 ? m_animation.count() - 1 : current - 1);
}

bool ImageViewerV2::showAnimationFrame(int frame)
{
    if (frame < 0 || !m_animation.isOpen() || frame >= m_animation.count())
        return false;
    // Asking for the frame on screen cancels any frame still on its way.
    if (frame == m_animation.current()) {
        m_pendingFrame = -1;
        return true;
    }
    // A frame the source has not read yet is shown once it has; the window does not wait.
    if (!m_animation.reaches(frame)) {
        m_pendingFrame = frame;
        m_animation.drawBehind(frame);
        // The result is true even though the frame is not on screen yet; onReadingMoved shows it
        // later.
        return true;
    }
    m_pendingFrame = -1;
    FrameCache::Frame fetched;
    int reached = m_animation.current();
    if (!m_animation.fetch(frame, &fetched, &reached)) {
        qDebug() << "[Error] QMovie:" << m_animation.lastErrorString();
        // Whatever the source reached is what is shown.
        if (fetched.pixmap.isNull() || reached < 0 || reached >= m_animation.count())
            return true;
    }
    m_animation.setCurrent(reached);
    presentFrame(fetched.pixmap, true);
    return true;
}

void ImageViewerV2::onAnimationTimer()
{
    if (!m_animation.isOpen())
        return;
    int target = m_animation.current() + 1;
    if (m_animation.current() >= m_animation.count() - 1) {
        // Without looping, playback stops at the last frame: the single-shot timer is not armed
        // again, so isPlaying turns false.
        if (!m_loopPlayback) {
            emit animationPaused(true);
            emit playbackFinished();
            return;
        }
        target = 0;
    }
    // A frame that takes long to draw is drawn behind; playing goes on once it is shown.
    if (!m_animation.reaches(target)) {
        // The tick is parked: onReadingMoved shows the frame and arms the timer again.
        m_pendingFrame = target;
        m_playOnLanding = true;
        m_animation.drawBehind(target);
        return;
    }
    FrameCache::Frame fetched;
    int reached = m_animation.current();
    if (!m_animation.fetch(target, &fetched, &reached)) {
        qDebug() << "[Error] QMovie:" << m_animation.lastErrorString();
        stopAnimation();
        return;
    }
    m_animation.setCurrent(target);
    presentFrame(fetched.pixmap, true);
    // The frame's receivers may have closed the animation or paused it.
    if (!m_animation.isOpen() || m_animationTimer->isActive())
        return;
    // The next tick is scheduled from this frame's own delay.
    m_animationTimer->start(m_animation.clock().next(fetched.delay));
}

void ImageViewerV2::onReadingMoved()
{
    if (!m_animation.isOpen())
        return;
    if (m_animation.updateCount()) {
        // A count lowered by an undecodable frame pulls the pending frame back to the new last
        // one, e.g. 40 with a count of 30 becomes 29.
        if (m_pendingFrame >= m_animation.count())
            m_pendingFrame = m_animation.count() - 1;
        emit durationChanged(m_animation.delayOf(0), m_animation.count());
    }
    if (m_pendingFrame < 0)
        return;
    // Still out of reach, so the source is asked again and the view waits for the next move.
    if (!m_animation.reaches(m_pendingFrame)) {
        m_animation.drawBehind(m_pendingFrame);
        return;
    }
    showAnimationFrame(m_pendingFrame);
    // Playback that waited for this frame resumes, unless a receiver closed the animation or
    // started the timer.
    if (m_playOnLanding && m_animation.isOpen() && !m_animationTimer->isActive()) {
        m_playOnLanding = false;
        m_animationTimer->start(
            m_animation.clock().next(m_animation.delayOf(m_animation.current())));
    }
}

void ImageViewerV2::presentFrame(QPixmap frame, bool refit)
{
    // The hook may change the frame in place before anyone sees it; its result is ignored.
    if (m_frameHook)
        m_frameHook(&frame, m_frameHookContext);
    emit frameChanged(m_animation.current(), frame.toImage());
    if (!m_animation.isOpen())
        return;
    auto shown = std::make_unique<QPixmap>(frame);
    // Only a frame whose size differs goes through a refit; same-sized frames keep the zoom and
    // position.
    if (refit && (!m_pixmap || shown->size() != m_pixmap->size()))
        displayPixmap(std::move(shown));
    else
        updatePixmap(std::move(shown));
}

// ---- Input ---------------------------------------------------------------------------------

void ImageViewerV2::mousePressEvent(QMouseEvent *event)
{
    if (!m_pixmap) {
        QWidget::mousePressEvent(event);
        return;
    }
    // Every press is recorded. A right press sets the zoom anchor for a zoom-by-drag and is not
    // passed on.
    m_gesture.press(roundedPoint(event->localPos()));
    if (event->button() == Qt::RightButton) {
        setZoomAnchor(m_gesture.pressPos());
        return;
    }
    QGraphicsView::mousePressEvent(event);
}

void ImageViewerV2::mouseMoveEvent(QMouseEvent *event)
{
    QWidget::mouseMoveEvent(event);
    // While a wheel zoom runs, moves are ignored.
    if (!m_pixmap || m_gesture.state() == ViewGesture::Wheel)
        return;
    const QPoint pos = roundedPoint(event->localPos());

    if (event->buttons() & Qt::LeftButton) {
        // The gesture decides between panning and dragging the image out; fitting is passed in for
        // that choice.
        const ViewGesture::LeftMove move = m_gesture.leftMove(pos, scaledImageFits());
        if (move.panStarted && cursor().shape() != Qt::ClosedHandCursor)
            setCursor(Qt::ClosedHandCursor);
        if (move.draggedOut) {
            emit draggedOut();
        } else if (move.pans) {
            scrollBy(move.panBy.x(), move.panBy.y());
            // View lock follows the pan.
            if (m_lockMode == 2)
                saveViewCentre();
        }
        return;
    }

    if (event->buttons() & Qt::RightButton) {
        double factor = 1.0;
        // Nothing happens until the drag passes the threshold in logical pixels; after that,
        // factor multiplies the current scale.
        if (!m_gesture.zoomDrag(pos, m_zoomThreshold / m_dpr, m_dpr, &factor))
            return;
        if (cursor().shape() != Qt::SizeVerCursor)
            setCursor(Qt::SizeVerCursor);
        const QRect area = viewport()->rect();
        // Large viewports draw fast during the drag; mouseReleaseEvent restores the normal mode.
        if (qint64(area.width()) * area.height() > kLargeViewport)
            m_forceFastScaling = true;
        const float scale = float(factor * double(currentScale()));
        m_fitMode = FIT_FREE;
        zoomAtAnchor(scale);
        keepImageInView();
        recentre();
        // Landing exactly on the fit-window scale counts as fit-window again.
        if (currentScale() == m_fitWindowScale)
            m_fitMode = FIT_WINDOW;
        return;
    }

    event->ignore();
}

void ImageViewerV2::mouseReleaseEvent(QMouseEvent *event)
{
    unsetCursor();
    // Ending a drag on a large viewport brings back the mode chooseTransformationMode picks.
    if (m_forceFastScaling) {
        m_forceFastScaling = false;
        m_item->setTransformationMode(chooseTransformationMode());
    }
    // A gesture that was in progress consumes the release.
    if (m_pixmap && m_gesture.state() != ViewGesture::Idle) {
        m_gesture.setState(ViewGesture::Idle);
        event->accept();
        return;
    }
    QGraphicsView::mouseReleaseEvent(event);
    event->ignore();
    m_gesture.setState(ViewGesture::Idle);
}

void ImageViewerV2::wheelEvent(QWheelEvent *event)
{
    event->accept();
    // Begin and end phases carry no zoom.
    if (event->phase() == Qt::ScrollBegin || event->phase() == Qt::ScrollEnd)
        return;
    // Marked as a wheel zoom so mouseMoveEvent ignores moves meanwhile. Any positive or negative
    // delta zooms one step, whatever its size.
    m_gesture.setState(ViewGesture::Wheel);
    const int delta = event->angleDelta().y();
    if (delta > 0)
        zoomInCursor();
    else if (delta < 0)
        zoomOutCursor();
    m_gesture.setState(ViewGesture::Idle);
}

void ImageViewerV2::keyPressEvent(QKeyEvent *event)
{
    // Every key is accepted, so none reach the parent.
    event->accept();
}

void ImageViewerV2::resizeEvent(QResizeEvent *event)
{
    QGraphicsView::resizeEvent(event);
    m_gesture.setPressPos(mapFromGlobal(QCursor::pos()));
    // A hidden view is fitted by showEvent when it appears.
    if (!isVisible())
        return;
    stopScrollTimelines();
    if (m_pixmap)
        updateScaleRange();
    // Original and free modes keep their scale and only clamp the position; the other modes refit
    // to the new size.
    if (m_fitMode == FIT_ORIGINAL || m_fitMode == FIT_FREE) {
        keepImageInView();
        recentre();
    } else {
        applyCurrentFitMode();
    }
    viewport()->update();
    m_scaleTimer->stop();
    // Restarted on each resize, so requestScaling waits until resizing stops.
    m_scaleTimer->start();
    if (m_lockMode == 2)
        saveViewCentre();
}

void ImageViewerV2::showEvent(QShowEvent *event)
{
    QGraphicsView::showEvent(event);
    // Sizes that changed while hidden were not fitted: an image shown before the view appears
    // is fitted now.
    if (m_pixmap && m_fitMode != FIT_FREE) {
        updateScaleRange();
        applyCurrentFitMode();
    }
}
