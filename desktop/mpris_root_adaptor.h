/*
 * Answers the bus's questions about the application with fixed values and forwards its two actions
 * through the service. Qt exports the properties and public slots under the interface named in the
 * class info, so their names and types are what bus clients see and cannot be changed freely.
 */
#pragma once
// org.mpris.MediaPlayer2: the player as an application (raise, quit, identity).

#include <QDBusAbstractAdaptor>
#include <QStringList>

namespace tavi {

class CMprisService;

class CMprisRootAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
    Q_PROPERTY(bool CanQuit READ CanQuit)
    Q_PROPERTY(bool CanRaise READ CanRaise)
    Q_PROPERTY(bool HasTrackList READ HasTrackList)
    Q_PROPERTY(QString Identity READ Identity)
    Q_PROPERTY(QStringList SupportedUriSchemes READ SupportedUriSchemes)
    Q_PROPERTY(QStringList SupportedMimeTypes READ SupportedMimeTypes)
public:
    // The service becomes the QObject parent and deletes the adaptor, so create it with new.
    explicit CMprisRootAdaptor(CMprisService* service);

    bool CanQuit() const { return true; }
    bool CanRaise() const { return true; }
    bool HasTrackList() const { return false; }
    QString Identity() const { return QStringLiteral("Tavi Player"); }
    // Store folders and data files, named by file URIs.
    QStringList SupportedUriSchemes() const { return {QStringLiteral("file")}; }
    QStringList SupportedMimeTypes() const { return {QStringLiteral("inode/directory")}; }

public slots:
    void Raise();
    void Quit();

private:
    CMprisService& service_;
};

}  // namespace tavi
