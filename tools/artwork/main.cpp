// Draws every picture of the player's window into a folder, one PNG per resource id.
// Run at build time; the pictures are compiled into the program as Qt resources.

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QString>

#include <cstdio>
#include <functional>
#include <span>
#include <vector>

#include "backdrops.h"
#include "faces.h"
#include "glyphs.h"
#include "instruments.h"
#include "lamps.h"
#include "panels/lamp_rows.h"

namespace {

using namespace tavi::art;

// A file still to be made: its name without ".png" and the function that paints it. Building the
// list paints nothing, so main can draw, save and drop one image at a time.
struct Picture {
    QString name;
    std::function<QImage()> draw;
};

// A key with its raised and sunk faces under two resource ids.
void AddKey(std::vector<Picture>& out, int upId, int downId, int size, Glyph up, Glyph down) {
    // The lambda runs long after this function has returned, so it captures by value. A reference
    // to a parameter would dangle by then.
    out.push_back({QString::number(upId),
                   [=] { return DrawKey(size, GlyphPath(up, KeyIconBox(size)), KeyFace::Up); }});
    out.push_back({QString::number(downId), [=] {
                       return DrawKey(size, GlyphPath(down, KeyIconBox(size)), KeyFace::Down);
                   }});
}

// For keys whose symbol stays the same when pressed; only the face changes between the two
// pictures.
void AddKey(std::vector<Picture>& out, int upId, int downId, int size, Glyph glyph) {
    AddKey(out, upId, downId, size, glyph, glyph);
}

// The digit is drawn as a path like any glyph, in the usual icon box made smaller by 2 on each
// side, which takes 4 off its width and height.
void AddChannelKey(std::vector<Picture>& out, int upId, int downId, int number) {
    const QRectF box = KeyIconBox(30).adjusted(2, 2, -2, -2);
    out.push_back(
        {QString::number(upId), [=] { return DrawKey(30, NumberPath(number, box), KeyFace::Up); }});
    out.push_back({QString::number(downId),
                   [=] { return DrawKey(30, NumberPath(number, box), KeyFace::Down); }});
}

// A telemetry panel picture at its own size and at twice that size for screens that
// scale by two.
void AddPanelPicture(std::vector<Picture>& out, int id, const std::function<QImage(int)>& draw) {
    out.push_back({QString::number(id), [=] { return draw(1); }});
    out.push_back({QString::number(id) + QStringLiteral("@2x"), [=] { return draw(2); }});
}

// Each row yields eight files: normal and compact, off and on, each at both scales.
void AddLamps(std::vector<Picture>& out, std::span<const tavi::LampRow> rows) {
    for (const tavi::LampRow& row : rows) {
        const QString caption = QString::fromLatin1(row.caption);
        const struct {
            int id;
            LampSize size;
            bool on;
        } kinds[] = {{row.normalOff, LampSize::Normal, false},
                     {row.normalOn, LampSize::Normal, true},
                     {row.compactOff, LampSize::Compact, false},
                     {row.compactOn, LampSize::Compact, true}};
        // k refers into a table that is gone after this row, but capturing by value copies the
        // entry and the caption into the lambda.
        for (const auto& k : kinds) {
            AddPanelPicture(out, k.id,
                            [=](int scale) { return DrawLamp(caption, k.size, k.on, scale); });
        }
    }
}

// The names are the file names main writes, so each id may appear only once: a second entry with
// the same id would replace the first one's file without any message.
std::vector<Picture> AllPictures() {
    std::vector<Picture> out;
    // 128 is the resource id, not the size; the icon is drawn at 256.
    out.push_back({"128", [] { return DrawAppIcon(256); }});
    // These functions take no arguments, so they are stored as they are and called later by main.
    out.push_back({"131", DrawTitleStrip});
    out.push_back({"132", DrawToolStrip});
    out.push_back({"133", DrawPanelBackdrop});
    out.push_back({"209", DrawSideColumn});
    out.push_back({"title_mark", DrawTitleMark});

    out.push_back({"168", [] { return DrawWindowTab(42, 18, Glyph::Close, true); }});
    out.push_back({"169", [] { return DrawWindowTab(25, 18, Glyph::Maximise, false); }});
    out.push_back({"170", [] { return DrawWindowTab(25, 18, Glyph::Minimise, false); }});
    out.push_back({"171", [] { return DrawWindowTab(25, 18, Glyph::FullWindow, false); }});

    AddKey(out, 182, 183, 30, Glyph::Folder);
    AddKey(out, 205, 206, 30, Glyph::CalendarSearch);
    AddKey(out, 253, 254, 30, Glyph::Backup);
    AddKey(out, 250, 251, 30, Glyph::Camera);
    // The layout key shows six tiles while raised and one tile while held down.
    AddKey(out, 208, 207, 30, Glyph::SixTiles, Glyph::SingleTile);

    // The ids do not follow the channel numbers: channel 2 has 244 and 245, between 172 for
    // channel 1 and 174 for channel 3. They are therefore listed by hand and cannot be computed.
    AddChannelKey(out, 172, 173, 1);
    AddChannelKey(out, 244, 245, 2);
    AddChannelKey(out, 174, 175, 3);
    AddChannelKey(out, 176, 177, 4);
    AddChannelKey(out, 178, 179, 5);
    AddChannelKey(out, 180, 181, 6);

    AddKey(out, 186, 187, 30, Glyph::ReversePlay);
    AddKey(out, 184, 185, 30, Glyph::Play);
    // Play and reverse play above are 30 pixels; the remaining transport keys are 24.
    AddKey(out, 188, 189, 24, Glyph::StepBackward);
    AddKey(out, 201, 202, 24, Glyph::StepForward);
    AddKey(out, 193, 194, 24, Glyph::Pause);
    AddKey(out, 203, 204, 24, Glyph::Stop);
    AddKey(out, 195, 196, 24, Glyph::FastBackward);
    AddKey(out, 199, 200, 24, Glyph::SlowBackward);
    AddKey(out, 190, 191, 24, Glyph::FastForward);
    AddKey(out, 197, 198, 24, Glyph::SlowForward);

    AddPanelPicture(out, 134, DrawSpeedometer);
    AddPanelPicture(out, 135, DrawAccelGrids);
    AddPanelPicture(out, 136, DrawCompass);
    AddPanelPicture(out, 240, DrawAccelerationBox);
    AddPanelPicture(out, 241, DrawPositionBox);
    AddPanelPicture(out, 242, DrawVelocityBox);
    AddPanelPicture(out, 243, DrawGSensorBox);
    AddLamps(out, tavi::EventLampRows());
    AddLamps(out, tavi::TriggerLampRows());
    return out;
}

// The program's icon for the desktop's icon theme: FOLDER/NxN/apps/taviplayer.png.
int WriteThemeIcons(const QDir& folder) {
    // Each size is drawn afresh instead of being scaled down from a large one.
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        // Both %1 marks take the same number, so 48 gives "48x48/apps".
        const QString sub = QStringLiteral("%1x%1/apps").arg(size);
        // mkpath creates missing parent folders too and succeeds when the folder already exists.
        if (!folder.mkpath(sub)) {
            std::fprintf(stderr, "cannot create %s\n", qPrintable(folder.filePath(sub)));
            return 1;
        }
        const QString path = folder.filePath(sub + QStringLiteral("/taviplayer.png"));
        // The first failure ends the run; icons already written stay in place.
        if (!DrawAppIcon(size).save(path)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}

}  // namespace

// Exit status 0 means every file was written, 1 that a folder or file could not be written, and 2
// that the arguments were wrong. A build step can rely on this to stop.
int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);  // text needs the font database
    if (argc == 3 && QString::fromLocal8Bit(argv[1]) == QStringLiteral("--theme-icons"))
        return WriteThemeIcons(QDir(QString::fromLocal8Bit(argv[2])));
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER | --theme-icons FOLDER\n", argv[0]);
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    // "." stands for the output folder itself, which is created here when missing.
    if (!folder.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "cannot create %s\n", argv[1]);
        return 1;
    }
    for (const Picture& picture : AllPictures()) {
        const QString path = folder.filePath(picture.name + QStringLiteral(".png"));
        // The image is painted here and released after saving, so the whole set is never in memory
        // at once.
        if (!picture.draw().save(path)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
