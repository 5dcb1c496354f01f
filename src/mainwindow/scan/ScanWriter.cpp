/*
 * Turns the pages held in a TScanState into one file on disk. WriteScanFile takes one of three
 * paths: the finished multi-page stream, a one-page TIFF built on the spot, or a bmp, pcx or jpeg
 * encoded by QImageWriter. Each path has the whole file in memory before it calls WriteNewFile, so
 * a failed encoding never creates a file. finalName is set only after that call reports Written.
 */
#include "mainwindow/scan/ScanWriter.h"

#include "common/Messages.h"
#include "mainwindow/drop/ExclusiveFile.h"
#include "mainwindow/properties/NewDocument.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageWriter>

namespace {

// Inches in a metre, 1 / 0.0254.
constexpr double kDotsPerMetrePerDpi = 39.37007874015748;

bool IsGreyTable(const QImage& image)
{
    for (QRgb c : image.colorTable())
        if (qRed(c) != qGreen(c) || qGreen(c) != qBlue(c))
            return false;
    // A table without entries proves nothing about grey, so such a page counts as colour.
    return !image.colorTable().isEmpty();
}

// bytes as a file made new at path; nothing stays on disk unless all of it was written.
TScanWriteResult WriteNewFile(const QString& path, const QByteArray& bytes, QString& error)
{
    TExclusiveFile file(path);
    if (!file.IsOpen()) {
        error = file.NameTaken() ? Message76 : file.Error();
        return file.NameTaken() ? TScanWriteResult::NameTaken : TScanWriteResult::Failed;
    }
    if (!file.Write(bytes.constData(), size_t(bytes.size())) || !file.Commit()) {
        error = file.Error();
        return TScanWriteResult::Failed;
    }
    return TScanWriteResult::Written;
}

// Knows 1 and 4 and names everything else jpeg; a 3 would come out as jpeg too, so WriteScanFile
// branches off for TIFF before asking.
const char* WriterFormat(int format)
{
    switch (format) {
    case 1:
        return "bmp";
    case 4:
        return "pcx";
    default:
        return "jpeg";
    }
}

} // namespace

int ScanFormatOrJpeg(int scanSaveFormat) { return scanSaveFormat >= 1 && scanSaveFormat <= 4 ? scanSaveFormat : 2; }

bool PrepareJpegScan(QImage& graphic)
{
    const QImage::Format f = graphic.format();
    if (f == QImage::Format_Grayscale8 || f == QImage::Format_RGB888)
        return true;
    // A 1-bit page is taken as grey whatever its colour table holds; only for an 8-bit indexed
    // page is the table looked at.
    const bool grey = f == QImage::Format_Mono || f == QImage::Format_MonoLSB || f == QImage::Format_Grayscale16 ||
                      (f == QImage::Format_Indexed8 && IsGreyTable(graphic));
    graphic = graphic.convertToFormat(grey ? QImage::Format_Grayscale8 : QImage::Format_RGB888);
    // A failed conversion gives a null image of Format_Invalid, which ends here as false; graphic
    // has been replaced by then.
    return graphic.format() == QImage::Format_Grayscale8 || graphic.format() == QImage::Format_RGB888;
}

TScanWriteResult WriteScanFile(TScanState& state, int scanSaveFormat, const QString& fileName, QString& finalName,
                               QString& error)
{
    if (state.MultiPage) {
        if (!state.PageStream || state.PageStream->PageCount() == 0)
            return TScanWriteResult::NothingToWrite;
        // The free name was found for the setting's extension; the ".tiff" needs its own.
        const QFileInfo chosen(fileName);
        QString path;
        const TNewNameResult free =
            FindFreeNewFileName(chosen.completeBaseName(), chosen.path(), QStringLiteral(".tiff"), path);
        if (free != TNewNameResult::Free) {
            error = free == TNewNameResult::NoFolder ? Message75 : Message76;
            return TScanWriteResult::NoFreeName;
        }
        const TScanWriteResult written = WriteNewFile(path, state.PageStream->Bytes(), error);
        if (written != TScanWriteResult::Written)
            return written; // stream and pending document stay for another take-over
        finalName = path;
        // With the stream gone, a second call answers NothingToWrite instead of writing the same
        // pages again.
        state.PageStream.reset();
        return written;
    }
    if (state.PageGraphic.Image.isNull())
        return TScanWriteResult::NothingToWrite;
    const int format = ScanFormatOrJpeg(scanSaveFormat);
    if (format == 3) {
        // One page of TIFF as the pages of a multi-page scan are: Group 4 or PackBits.
        TPageStream single;
        if (!single.AppendPage(state.PageGraphic.Image, state.PageGraphic.XDpi, state.PageGraphic.YDpi, &error))
            return TScanWriteResult::Failed;
        const TScanWriteResult written = WriteNewFile(fileName, single.Bytes(), error);
        if (written == TScanWriteResult::Written)
            finalName = fileName;
        return written;
    }
    // A copy, so the conversions below leave state.PageGraphic as it was received, ready for
    // another attempt in a different format.
    QImage page = state.PageGraphic.Image;
    if (format == 2 && !PrepareJpegScan(page))
        return TScanWriteResult::ColourRefused;
    if (format == 4 && page.format() == QImage::Format_Grayscale16)
        page = page.convertToFormat(QImage::Format_Grayscale8); // PCX holds 8 bits a sample at most
    // QImage holds its resolution as whole dots per metre: 200 dpi becomes 7874, 300 dpi becomes
    // 11811.
    page.setDotsPerMeterX(qRound(state.PageGraphic.XDpi * kDotsPerMetrePerDpi));
    page.setDotsPerMeterY(qRound(state.PageGraphic.YDpi * kDotsPerMetrePerDpi));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, WriterFormat(format));
    if (format == 2)
        writer.setQuality(100);
    if (!writer.write(page)) {
        error = writer.errorString();
        return TScanWriteResult::Failed;
    }
    const TScanWriteResult written = WriteNewFile(fileName, bytes, error);
    if (written == TScanWriteResult::Written)
        finalName = fileName;
    return written;
}
