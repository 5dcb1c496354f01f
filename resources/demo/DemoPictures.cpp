/*
 * Paints the demo's five pictures in code and returns them by file name. PaintDemoPicture picks a
 * scene function, which makes an image, lays down sky and sea and adds its own shapes, later ones
 * covering earlier ones. The helpers share the scene's painter and leave their pen and brush set
 * on it, so the order of calls decides both what is hidden and how the next shape is outlined.
 */
#include "DemoPictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRadialGradient>

namespace {

// The scenes use absolute coordinates made for 800 by 600; changing the size here alone would not
// scale their shapes.
constexpr int kWidth = 800;
constexpr int kHeight = 600;

// Fills only the rows above horizonY. A new QImage has undefined pixels, so Sky and Sea must be
// given the same horizon to cover the whole picture between them.
void Sky(QPainter& p, QColor top, QColor horizon, int horizonY)
{
    QLinearGradient g(0, 0, 0, horizonY);
    g.setColorAt(0, top);
    g.setColorAt(1, horizon);
    p.fillRect(0, 0, kWidth, horizonY, g);
}

// Leaves a coloured pen behind, so shapes drawn next get an outline unless Land or the caller sets
// Qt::NoPen.
void Sea(QPainter& p, QColor near, QColor far, int horizonY)
{
    QLinearGradient g(0, horizonY, 0, kHeight);
    g.setColorAt(0, far);
    g.setColorAt(1, near);
    p.fillRect(0, horizonY, kWidth, kHeight - horizonY, g);
    // A few lighter wave lines.
    p.setPen(QPen(far.lighter(130), 2));
    // Rows spread out and dashes lengthen towards the viewer: for a horizon of 420 they lie at
    // 432, 440, 452, 468 and so on to 572, with dashes from 48 to 80 pixels long. The remainder
    // shifts the start of each row, 54 for y = 432 and 80 for y = 440, so the dashes don't line up
    // in columns.
    for (int y = horizonY + 12, step = 8; y < kHeight; y += step, step += 4)
        for (int x = (y * 37) % 90; x < kWidth; x += 140)
            p.drawLine(x, y, x + 40 + step, y);
}

// The glow fades from partly opaque to clear at three times the radius and is drawn first, so the
// solid disc lies on top of it.
void Sun(QPainter& p, QPointF centre, qreal radius, QColor colour)
{
    QRadialGradient glow(centre, radius * 3);
    glow.setColorAt(0, QColor(colour.red(), colour.green(), colour.blue(), 160));
    glow.setColorAt(1, QColor(colour.red(), colour.green(), colour.blue(), 0));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(centre, radius * 3, radius * 3);
    p.setBrush(colour);
    p.drawEllipse(centre, radius, radius);
}

// The shading spans the outline's own height, light at its highest point and dark at its lowest.
// The pen stays off afterwards, which the scenes rely on for the shapes that follow.
void Land(QPainter& p, const QPolygonF& outline, QColor light, QColor dark)
{
    QLinearGradient g(0, outline.boundingRect().top(), 0, outline.boundingRect().bottom());
    g.setColorAt(0, light);
    g.setColorAt(1, dark);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawPolygon(outline);
}

QImage TableMountain()
{
    QImage img(kWidth, kHeight, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    Sky(p, QColor(40, 110, 200), QColor(170, 210, 240), 420);
    // The flat top with its white cloud cover.
    Land(p, QPolygonF({{0, 420}, {90, 330}, {170, 200}, {620, 190}, {700, 300}, {800, 340}, {800, 420}}),
         QColor(110, 120, 95), QColor(60, 70, 50));
    p.setBrush(QColor(250, 250, 250, 220));
    // Eight ellipses, 96 wide but only 55 apart, overlap into one closed bank of cloud.
    for (int x = 180; x < 620; x += 55)
        p.drawEllipse(QPointF(x, 192), 48, 18);
    Sea(p, QColor(20, 70, 110), QColor(60, 130, 170), 420);
    return img;
}

QImage CapeOfGoodHope()
{
    QImage img(kWidth, kHeight, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    Sky(p, QColor(60, 140, 220), QColor(200, 225, 245), 360);
    Sea(p, QColor(10, 60, 100), QColor(50, 120, 170), 360);
    // Cliffs falling steeply into the sea from the left.
    Land(p, QPolygonF({{0, 600}, {0, 230}, {120, 200}, {260, 260}, {340, 380}, {420, 470}, {480, 600}}),
         QColor(150, 130, 90), QColor(80, 70, 50));
    // Surf at the foot of the cliffs.
    p.setBrush(QColor(255, 255, 255, 200));
    // The centres run from (350, 420) to (475, 570), roughly along the cliff's edge.
    for (int i = 0; i < 6; ++i)
        p.drawEllipse(QPointF(350 + i * 25, 420 + i * 30), 30, 8);
    return img;
}

QImage CapePoint()
{
    QImage img(kWidth, kHeight, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    Sky(p, QColor(30, 100, 190), QColor(180, 215, 240), 400);
    Sea(p, QColor(15, 65, 105), QColor(55, 125, 170), 400);
    Land(p, QPolygonF({{150, 600}, {220, 330}, {330, 250}, {450, 260}, {560, 360}, {640, 600}}),
         QColor(140, 125, 85), QColor(75, 65, 45));
    // The lighthouse on the summit.
    p.setBrush(QColor(245, 245, 240));
    // The tower's base at y = 255 meets the summit, whose edge slopes from 250 to 260 there, so
    // tower and land must be moved together.
    p.drawPolygon(QPolygonF({{375, 255}, {383, 150}, {407, 150}, {415, 255}}));
    p.setBrush(QColor(60, 60, 60));
    p.drawRect(QRectF(378, 130, 34, 22));
    p.setBrush(QColor(255, 230, 120));
    p.drawEllipse(QPointF(395, 140), 8, 8);
    p.setBrush(QColor(200, 40, 40));
    p.drawPolygon(QPolygonF({{374, 130}, {395, 110}, {416, 130}}));
    return img;
}

QImage LonelyFisher()
{
    QImage img(kWidth, kHeight, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    Sky(p, QColor(120, 150, 190), QColor(230, 215, 190), 330);
    Sea(p, QColor(60, 90, 110), QColor(120, 150, 170), 330);
    // A rock at the water's edge with the fisher on it.
    Land(p, QPolygonF({{420, 600}, {470, 470}, {560, 440}, {680, 460}, {760, 600}}),
         QColor(90, 85, 80), QColor(40, 38, 36));
    p.setBrush(QColor(25, 25, 30));
    p.drawEllipse(QPointF(575, 372), 9, 9);                                     // head
    p.drawPolygon(QPolygonF({{566, 382}, {584, 382}, {588, 440}, {562, 440}})); // body
    // The rod and its line.
    p.setPen(QPen(QColor(25, 25, 30), 3));
    // The rod ends at (430, 250), where the path of the fishing line starts; both points have to
    // stay equal.
    p.drawLine(QPointF(580, 400), QPointF(430, 250));
    p.setPen(QPen(QColor(40, 40, 40), 1));
    QPainterPath line(QPointF(430, 250));
    line.quadTo(QPointF(400, 330), QPointF(380, 420));
    // Without this the curve would be filled with the fisher's dark colour, since drawPath also
    // uses the brush.
    p.setBrush(Qt::NoBrush);
    p.drawPath(line);
    return img;
}

QImage Sunrise()
{
    QImage img(kWidth, kHeight, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    Sky(p, QColor(70, 60, 130), QColor(250, 170, 90), 380);
    // The centre lies on the horizon, and the sea painted afterwards covers the lower half,
    // leaving a rising half disc.
    Sun(p, QPointF(400, 380), 45, QColor(255, 210, 120));
    Sea(p, QColor(40, 40, 80), QColor(200, 120, 90), 380);
    // The sun's path on the water.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 200, 120, 140));
    // Each bar starts 4 further left and is 8 wider than the last, so all stay centred under the
    // sun at x = 400: the first spans 370 to 430, the last 334 to 466.
    for (int i = 0; i < 10; ++i)
        p.drawRect(QRectF(370 - i * 4, 395 + i * 20, 60 + i * 8, 4));
    return img;
}

} // namespace

// Names are compared exactly, with the capital .JPG ending; any other name gives a null image,
// which callers can test with isNull().
QImage PaintDemoPicture(const QString& fileName)
{
    if (fileName == QLatin1String("tablemountain.JPG"))
        return TableMountain();
    if (fileName == QLatin1String("capeofgoodhope.JPG"))
        return CapeOfGoodHope();
    if (fileName == QLatin1String("capepoint.JPG"))
        return CapePoint();
    if (fileName == QLatin1String("lonelyfisher.JPG"))
        return LonelyFisher();
    if (fileName == QLatin1String("sunrise.JPG"))
        return Sunrise();
    return {};
}
