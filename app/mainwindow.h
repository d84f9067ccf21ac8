#pragma once

// The program's only top-level window: hosts the panorama view, turns its requests into commands
// (context menu and shortcuts, no menu bar), browses the folder, keeps the title and the settings.
// Created by main(); the file commands live in mainwindow_file_ops.cpp.

#include "app/image_catalog.h"
#include "app/translator.h"
#include "view_settings.h"

#include <QMainWindow>
#include <QString>

class QAction;
class QActionGroup;
class QCloseEvent;
class QEvent;
class QLabel;
class QPoint;

namespace hl {

class PanoramaWidget;

// Name filter of the open dialog, also used by the save dialogs of the file commands.
QString openDialogFilter();

// How far from 2:1 a folder's images may be and still be listed, for opening and after removals.
constexpr double kAspectTolerance = 0.02;

class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit MainWindow(QWidget* parent = nullptr);

    void openPath(const QString& path);
    void applyLanguage(const QString& code);

private slots:
    void chooseFile();
    void goNext();
    void goPrevious();
    void showContextMenu(const QPoint& globalPos);
    void openSettings();
    void onNavModeChanged(hl::NavMode mode);
    void onLoadFailed(const QString& filePath, const QString& error);
    void toggleFullScreen();
    void resetOrientation();
    void goToPosition();
    void copyYaw();
    void copyPitch();
    void copyYawPitch();
    void copyTo();
    void moveTo();
    void deleteCurrent();
    void showInFolder();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void buildActions();
    void retranslateUi();
    void updateActions();
    void updateWindowTitle(const QString& name);
    void showStartScreen();
    void loadCurrentCatalogEntry();
    void openInView(const QString& path);
    void setViewNavMode(NavMode mode);
    void retranslateView();
    bool viewHasPanorama() const;

    void saveSettings();
    void restoreSettings();

    void revealInFileManager(const QString& filePath);
    void navigateAfterRemoval(int removedIndex);

    // Null where the system's OpenGL cannot run the view; the notice then takes its place.
    PanoramaWidget* m_panoramaWidget = nullptr;
    QLabel* m_openGlMissingNotice = nullptr;
    ImageCatalog m_catalog;
    TranslationManager m_translations;

    QAction* m_openAction = nullptr;
    QAction* m_nextAction = nullptr;
    QAction* m_previousAction = nullptr;
    QAction* m_settingsAction = nullptr;
    QAction* m_fullScreenAction = nullptr;
    QAction* m_navQtvrAction = nullptr;
    QAction* m_navDragAction = nullptr;
    QActionGroup* m_navGroup = nullptr;
    QAction* m_resetOrientationAction = nullptr;
    QAction* m_goToPositionAction = nullptr;
    QAction* m_copyYawAction = nullptr;
    QAction* m_copyPitchAction = nullptr;
    QAction* m_copyYawPitchAction = nullptr;
    QAction* m_copyToAction = nullptr;
    QAction* m_moveToAction = nullptr;
    QAction* m_deleteAction = nullptr;
    QAction* m_showInFolderAction = nullptr;

    NavMode m_navMode = NavMode::Drag;
    ViewSettings m_settings;
    QString m_lastDirectory;
    bool m_wasMaximized = false;
    QString m_titleName;
};

} // namespace hl
