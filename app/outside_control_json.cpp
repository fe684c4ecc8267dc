/*
 * Turns the window's state and the engine's posted messages into JSON objects for programs.
 * StatusJson gathers its fields from the window's getters at the moment of the call, while
 * EngineEventJson works from a single message and gives an empty object when there is nothing to
 * report. Both describe side data through SideDataJson, so a block has the same shape in a status
 * and in an event. The window is taken by const reference and is read, not changed.
 */
#include "app/outside_control_json.h"

#include <QJsonArray>
#include <QJsonValue>
#include <QString>

#include "app/gps_text_record.h"
#include "app/status_readout.h"
#include "app/tavi_play_dlg.h"
#include "desktop/posted_message.h"
#include "playback/playback_state.h"
#include "playback/window_messages.h"

namespace tavi {
namespace {

// Each byte becomes one character, so a byte of 0x80 or above is read as Latin-1 and not as part
// of a UTF-8 sequence.
QString Latin1(const std::string& text) {
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

// Builds the two fields common to the events; callers add their own to the returned object.
QJsonObject Event(const char* name, unsigned message) {
    return {{QStringLiteral("event"), QLatin1String(name)},
            {QStringLiteral("message"), QLatin1String(WindowMessageName(message))}};
}

// The renderer and, per channel (1 to 6 in order), the pictures its tile took and drew.
void InsertVideoOutput(QJsonObject& status, const VideoOutputCounts& output) {
    QJsonArray received;
    QJsonArray drawn;
    for (int channel = 0; channel < kPlayerChannels; ++channel) {
        received.append(qint64(output.received[channel]));
        drawn.append(qint64(output.drawn[channel]));
    }
    status.insert(QStringLiteral("renderer"), QString::fromStdString(output.renderer));
    status.insert(QStringLiteral("pictures"), received);
    status.insert(QStringLiteral("pictures_drawn"), drawn);
}

}  // namespace

std::optional<DisplayTime> PictureTimeOnScreen(const CTaviPlayDlg& window) {
    return window.Readout().PictureTime();
}

QJsonObject StatusJson(const CTaviPlayDlg& window) {
    const auto mirror = PlaybackState(window.Mirror());
    const PlaybackState engine = window.EngineState();
    // The window's copy of the state and the engine's own are reported side by side, each as
    // number and name. Channels count from 0 in the window and from 1 here, so selected channel 2
    // goes out as 3.
    QJsonObject status{
        {QStringLiteral("state"), int(mirror)},
        {QStringLiteral("state_name"), QLatin1String(PlaybackStateName(mirror))},
        {QStringLiteral("engine_state"), int(engine)},
        {QStringLiteral("engine_state_name"), QLatin1String(PlaybackStateName(engine))},
        {QStringLiteral("store"), window.OpenedPath()},
        {QStringLiteral("layout"), window.LayoutCode()},
        {QStringLiteral("channel"), window.SelectedChannel() + 1},
        {QStringLiteral("event_word"), qint64(window.EventWord())},
        {QStringLiteral("full_window"), window.IsFullWindow()},
    };
    const StatusReadout& readout = window.Readout();
    const std::optional<DisplayTime> shown = readout.PictureTime();
    // With no picture on screen the time keys stay in the object with null values, so a client can
    // tell that from a missing field.
    status.insert(QStringLiteral("time"), shown ? QJsonValue(qint64(*shown)) : QJsonValue());
    status.insert(QStringLiteral("time_text"),
                  shown ? QJsonValue(QString::fromStdString(readout.TimeText())) : QJsonValue());
    status.insert(QStringLiteral("mode_text"), QString::fromStdString(readout.ModeText()));
    status.insert(QStringLiteral("notice"), QString::fromStdString(readout.Notice()));
    const std::optional<SideData>& side = window.LastSideData();
    status.insert(QStringLiteral("side_data"),
                  side ? QJsonValue(SideDataJson(*side)) : QJsonValue());
    InsertVideoOutput(status, window.VideoOutput());
    return status;
}

QJsonObject SideDataJson(const SideData& block) {
    const GpsTextRecord texts = GpsTextRecord::FromBlock(block);
    return {
        {QStringLiteral("fix"), block.gpsValid != 0},
        {QStringLiteral("latitude"), Latin1(texts.latitude)},
        {QStringLiteral("longitude"), Latin1(texts.longitude)},
        {QStringLiteral("heading"), Latin1(texts.heading)},
        {QStringLiteral("speed"), int(block.speed)},
        {QStringLiteral("accel_x"), qint64(block.accelX)},
        {QStringLiteral("accel_y"), qint64(block.accelY)},
        {QStringLiteral("accel_z"), qint64(block.accelZ)},
    };
}

QJsonObject EngineEventJson(const CPostedMessage& message) {
    switch (message.Message()) {
    case WM_SIDE_DATA: {
        // The block is checked before it is dereferenced; a message without one yields no event.
        if (!message.Block()) return {};
        QJsonObject event = Event("side-data", WM_SIDE_DATA);
        event.insert(QStringLiteral("data"), SideDataJson(*message.Block()));
        return event;
    }
    case WM_EVENT_FLAGS: {
        QJsonObject event = Event("event-flags", WM_EVENT_FLAGS);
        // The parameter is cut to 32 bits unsigned before it is widened, so 0x80000000 goes out as
        // 2147483648 and not as a negative number.
        event.insert(QStringLiteral("event_word"), qint64(std::uint32_t(message.WParam())));
        return event;
    }
    case WM_PLAYBACK_STARTED: return Event("playback-started", WM_PLAYBACK_STARTED);
    case WM_PLAYBACK_ENDED: return Event("playback-ended", WM_PLAYBACK_ENDED);
    case WM_PLAYBACK_SKIPPED: {
        if (!message.Gap()) return {};
        const StoreGap& gap = *message.Gap();
        QJsonObject event = Event("playback-skipped", WM_PLAYBACK_SKIPPED);
        event.insert(QStringLiteral("from"), qint64(gap.from));
        event.insert(QStringLiteral("to"), qint64(gap.to));
        event.insert(QStringLiteral("file"), qint64(gap.fileNumber));
        event.insert(QStringLiteral("text"), QString::fromStdString(DescribeGap(gap)));
        return event;
    }
    default: return {};
    }
}

}  // namespace tavi
