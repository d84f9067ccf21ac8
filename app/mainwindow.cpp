#include "app/mainwindow.h"

#include "app/goto_position_dialog.h"
#include "app/resolved_path.h"
#include "app/settings_dialog.h"
#include "sources/image_formats.h"
#include "view/panorama_widget.h"

#include <QAction>
#include <QActionGroup>
#include <QClipboard>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QSettings>
#include <QStringList>

#include <cmath>

namespace hl {

namespace {

QString navModeText(NavMode mode)
{
    return mode == NavMode::Qtvr ? QStringLiteral("qtvr") : QStringLiteral("drag");
}

NavMode navModeFromText(const QString& text)
{
    return text.compare(QLatin1String("qtvr"), Qt::CaseInsensitive) == 0 ? NavMode::Qtvr
                                                                         : NavMode::Drag;
}

// A "nan" or "inf" in the settings file would reach the camera and turn every view black; such a
// value reads as the default, just like a missing key.
double readFiniteDouble(const QSettings& store, const QString& key, double fallback)
{
    const double value = store.value(key, fallback).toDouble();
    return std::isfinite(value) ? value : fallback;
}

QString angleText(double degrees)
{
    return QString::number(degrees, 'f', 2);
}

} // namespace

QString openDialogFilter()
{
    QStringList patterns;
    const QList<QByteArray> formats = panoramaImageFormats();
    for (const QByteArray& format : formats)
        patterns << QStringLiteral("*.") + QString::fromLatin1(format).toLower();
    patterns << QStringLiteral("*.mov") << QStringLiteral("*.qtvr") << QStringLiteral("*.qt");
    patterns.removeDuplicates();
    return QObject::tr("Panorama images and QuickTime VR movies (%1);;All files (*)")
        .arg(patterns.join(QLatin1Char(' ')));
}

MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent)
{
    setMinimumSize(480, 320);
    if (PanoramaWidget::openGlOffered()) {
        m_panoramaWidget = new PanoramaWidget(this);
        setCentralWidget(m_panoramaWidget);

        connect(m_panoramaWidget, &PanoramaWidget::openRequested, this, &MainWindow::chooseFile);
        connect(m_panoramaWidget, &PanoramaWidget::nextRequested, this, &MainWindow::goNext);
        connect(
            m_panoramaWidget, &PanoramaWidget::previousRequested, this, &MainWindow::goPrevious);
        connect(m_panoramaWidget, &PanoramaWidget::contextMenuRequested, this,
            &MainWindow::showContextMenu);
        connect(
            m_panoramaWidget, &PanoramaWidget::navModeChanged, this, &MainWindow::onNavModeChanged);
        // The end of a load is found inside paintGL; a modal box opened there would break the
        // frame, so the warning waits until the frame is done.
        connect(m_panoramaWidget, &PanoramaWidget::loadFailed, this, &MainWindow::onLoadFailed,
            Qt::QueuedConnection);
        connect(m_panoramaWidget, &PanoramaWidget::fullScreenToggleRequested, this,
            &MainWindow::toggleFullScreen);
    } else {
        // An OpenGL widget anywhere in the window makes Qt draw the whole window through
        // OpenGL, which on some such drivers draws nothing at all: a plain label says why.
        auto* notice = new QLabel(this);
        notice->setAlignment(Qt::AlignCenter);
        notice->setWordWrap(true);
        notice->setStyleSheet("color: #f0f0f0; background: black; font-size: 22px;");
        notice->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(notice, &QWidget::customContextMenuRequested, this,
            [this, notice](const QPoint& pos) { showContextMenu(notice->mapToGlobal(pos)); });
        m_openGlMissingNotice = notice;
        setCentralWidget(notice);
    }

    buildActions();
    retranslateUi();
    restoreSettings();
}

void MainWindow::buildActions()
{
    auto makeAction = [this](bool inWindow) {
        auto* action = new QAction(this);
        action->setShortcutContext(Qt::WindowShortcut);
        if (inWindow)
            addAction(action);
        return action;
    };

    m_openAction = makeAction(true);
    m_openAction->setShortcut(QKeySequence::Open);
    connect(m_openAction, &QAction::triggered, this, &MainWindow::chooseFile);

    m_nextAction = makeAction(true);
    m_nextAction->setShortcut(QKeySequence(Qt::Key_PageDown));
    connect(m_nextAction, &QAction::triggered, this, &MainWindow::goNext);

    m_previousAction = makeAction(true);
    m_previousAction->setShortcut(QKeySequence(Qt::Key_PageUp));
    connect(m_previousAction, &QAction::triggered, this, &MainWindow::goPrevious);

    m_navQtvrAction = makeAction(false);
    m_navQtvrAction->setCheckable(true);
    connect(m_navQtvrAction, &QAction::triggered, this, [this] { setViewNavMode(NavMode::Qtvr); });

    m_navDragAction = makeAction(false);
    m_navDragAction->setCheckable(true);
    connect(m_navDragAction, &QAction::triggered, this, [this] { setViewNavMode(NavMode::Drag); });

    m_navGroup = new QActionGroup(this);
    m_navGroup->setExclusive(true);
    m_navGroup->addAction(m_navQtvrAction);
    m_navGroup->addAction(m_navDragAction);

    m_settingsAction = makeAction(true);
    connect(m_settingsAction, &QAction::triggered, this, &MainWindow::openSettings);

    m_resetOrientationAction = makeAction(true);
    m_resetOrientationAction->setShortcut(QKeySequence(Qt::Key_Home));
    connect(m_resetOrientationAction, &QAction::triggered, this, &MainWindow::resetOrientation);

    m_goToPositionAction = makeAction(false);
    connect(m_goToPositionAction, &QAction::triggered, this, &MainWindow::goToPosition);

    m_copyYawAction = makeAction(false);
    connect(m_copyYawAction, &QAction::triggered, this, &MainWindow::copyYaw);

    m_copyPitchAction = makeAction(false);
    connect(m_copyPitchAction, &QAction::triggered, this, &MainWindow::copyPitch);

    m_copyYawPitchAction = makeAction(false);
    connect(m_copyYawPitchAction, &QAction::triggered, this, &MainWindow::copyYawPitch);

    m_copyToAction = makeAction(false);
    connect(m_copyToAction, &QAction::triggered, this, &MainWindow::copyTo);

    m_moveToAction = makeAction(false);
    connect(m_moveToAction, &QAction::triggered, this, &MainWindow::moveTo);

    m_deleteAction = makeAction(true);
    m_deleteAction->setShortcut(QKeySequence(Qt::Key_Delete));
    connect(m_deleteAction, &QAction::triggered, this, &MainWindow::deleteCurrent);

    m_showInFolderAction = makeAction(false);
    connect(m_showInFolderAction, &QAction::triggered, this, &MainWindow::showInFolder);

    // Escape only leaves full screen: the action is enabled while the window is full screen.
    m_fullScreenAction = makeAction(true);
    m_fullScreenAction->setShortcut(QKeySequence(Qt::Key_Escape));
    m_fullScreenAction->setEnabled(false);
    connect(m_fullScreenAction, &QAction::triggered, this, &MainWindow::toggleFullScreen);

    updateActions();
}

void MainWindow::retranslateUi()
{
    m_openAction->setText(tr("&Open..."));
    m_nextAction->setText(tr("&Next panorama"));
    m_previousAction->setText(tr("&Previous panorama"));
    m_navQtvrAction->setText(tr("QTVR"));
    m_navDragAction->setText(tr("Drag"));
    m_settingsAction->setText(tr("&Settings..."));
    m_resetOrientationAction->setText(tr("&Reset orientation"));
    m_goToPositionAction->setText(tr("&Go to position..."));
    m_copyYawAction->setText(tr("&Yaw"));
    m_copyPitchAction->setText(tr("&Pitch"));
    m_copyYawPitchAction->setText(tr("Yaw, &pitch"));
    m_copyToAction->setText(tr("Cop&y to..."));
    m_moveToAction->setText(tr("&Move to..."));
    m_deleteAction->setText(tr("&Delete"));
    m_showInFolderAction->setText(tr("Show in &folder"));

    if (!m_titleName.isEmpty())
        updateWindowTitle(m_titleName);
    else
        setWindowTitle(tr("Halvora"));
}

void MainWindow::updateActions()
{
    const bool browsable = m_catalog.count() > 1;
    m_nextAction->setEnabled(browsable);
    m_previousAction->setEnabled(browsable);

    if (m_navMode == NavMode::Qtvr)
        m_navQtvrAction->setChecked(true);
    else
        m_navDragAction->setChecked(true);

    const bool hasPanorama = viewHasPanorama();
    m_resetOrientationAction->setEnabled(hasPanorama);
    m_goToPositionAction->setEnabled(hasPanorama);
    m_copyYawAction->setEnabled(hasPanorama);
    m_copyPitchAction->setEnabled(hasPanorama);
    m_copyYawPitchAction->setEnabled(hasPanorama);

    const bool hasFile = hasPanorama && !m_panoramaWidget->currentPath().isEmpty();
    m_copyToAction->setEnabled(hasFile);
    m_moveToAction->setEnabled(hasFile);
    m_deleteAction->setEnabled(hasFile);
    m_showInFolderAction->setEnabled(hasFile);
}

void MainWindow::showContextMenu(const QPoint& globalPos)
{
    QMenu menu(this);
    menu.addAction(m_openAction);
    menu.addSeparator();
    menu.addAction(m_nextAction);
    menu.addAction(m_previousAction);
    menu.addSeparator();
    QMenu* navigation = menu.addMenu(tr("Navigation mode"));
    navigation->addAction(m_navQtvrAction);
    navigation->addAction(m_navDragAction);
    menu.addSeparator();
    menu.addAction(m_resetOrientationAction);
    menu.addAction(m_goToPositionAction);
    QMenu* copyPosition = menu.addMenu(tr("Copy &position"));
    copyPosition->addAction(m_copyYawAction);
    copyPosition->addAction(m_copyPitchAction);
    copyPosition->addAction(m_copyYawPitchAction);
    copyPosition->menuAction()->setEnabled(viewHasPanorama());
    menu.addSeparator();
    menu.addAction(m_copyToAction);
    menu.addAction(m_moveToAction);
    menu.addAction(m_deleteAction);
    menu.addAction(m_showInFolderAction);
    menu.addSeparator();
    menu.addAction(m_settingsAction);
    menu.exec(globalPos);
}

void MainWindow::updateWindowTitle(const QString& name)
{
    m_titleName = name;
    const int index = m_catalog.currentIndex();
    const int count = m_catalog.count();
    // All placeholders in one call: a file name holding "%2" must not be filled in again.
    if (index >= 0 && count >= 1) {
        setWindowTitle(tr("%1 (%2/%3) - Halvora")
                           .arg(name, QString::number(index + 1), QString::number(count)));
    } else {
        setWindowTitle(tr("%1 - Halvora").arg(name));
    }
}

void MainWindow::chooseFile()
{
    QString startFolder = m_lastDirectory;
    if (startFolder.isEmpty() && m_panoramaWidget && !m_panoramaWidget->currentPath().isEmpty())
        startFolder = QFileInfo(m_panoramaWidget->currentPath()).absolutePath();
    if (startFolder.isEmpty())
        startFolder = QDir::homePath();

    const QString path
        = QFileDialog::getOpenFileName(this, tr("Open panorama"), startFolder, openDialogFilter());
    if (!path.isEmpty())
        openPath(path);
}

void MainWindow::openPath(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile()) {
        QMessageBox::warning(
            this, tr("Halvora"), tr("The file \"%1\" does not exist.").arg(path), QMessageBox::Ok);
        return;
    }

    const QString absolutePath = resolvedFilePath(path);
    m_lastDirectory = QFileInfo(absolutePath).absolutePath();
    m_catalog.scanDirectory(m_lastDirectory, kAspectTolerance);
    m_catalog.setCurrentFile(absolutePath);
    updateWindowTitle(info.fileName());
    openInView(absolutePath);
    updateActions();
}

void MainWindow::applyLanguage(const QString& code)
{
    m_translations.install(QCoreApplication::instance(), code);
    retranslateUi();
    retranslateView();
}

void MainWindow::goNext()
{
    if (m_catalog.isEmpty())
        return;
    m_catalog.next();
    loadCurrentCatalogEntry();
}

void MainWindow::goPrevious()
{
    if (m_catalog.isEmpty())
        return;
    m_catalog.previous();
    loadCurrentCatalogEntry();
}

void MainWindow::loadCurrentCatalogEntry()
{
    const QString path = m_catalog.currentFile();
    if (path.isEmpty())
        return;
    const QFileInfo info(path);
    m_lastDirectory = info.absolutePath();
    updateWindowTitle(info.fileName());
    openInView(info.absoluteFilePath());
    updateActions();
}

void MainWindow::openInView(const QString& path)
{
    if (m_panoramaWidget) {
        m_panoramaWidget->openPanorama(path, true);
        return;
    }
    // Refused as the view refuses it without OpenGL: the warning comes once the caller is done.
    QMetaObject::invokeMethod(
        this, [this, path] { onLoadFailed(path, PanoramaWidget::openGlMissingText()); },
        Qt::QueuedConnection);
}

void MainWindow::setViewNavMode(NavMode mode)
{
    if (m_panoramaWidget)
        m_panoramaWidget->setNavMode(mode);
    else if (mode != m_navMode)
        onNavModeChanged(mode);
}

void MainWindow::retranslateView()
{
    if (m_panoramaWidget)
        m_panoramaWidget->retranslateUi();
    else
        m_openGlMissingNotice->setText(PanoramaWidget::openGlMissingText());
}

bool MainWindow::viewHasPanorama() const
{
    return m_panoramaWidget && m_panoramaWidget->hasPanorama();
}

void MainWindow::showStartScreen()
{
    m_catalog = ImageCatalog();
    m_titleName.clear();
    if (m_panoramaWidget)
        m_panoramaWidget->clearPanorama();
    retranslateUi();
    updateActions();
}

void MainWindow::toggleFullScreen()
{
    if (isFullScreen()) {
        m_fullScreenAction->setEnabled(false);
        if (m_wasMaximized) {
            hide();
            setWindowState((windowState() & ~Qt::WindowFullScreen) | Qt::WindowMaximized);
            show();
        } else {
            showNormal();
        }
    } else {
        m_wasMaximized = isMaximized();
        showFullScreen();
        m_fullScreenAction->setEnabled(true);
    }
}

void MainWindow::resetOrientation()
{
    m_panoramaWidget->resetOrientationAnimated();
}

void MainWindow::goToPosition()
{
    const ViewState& state = m_panoramaWidget->viewState();
    GoToPositionDialog dialog(state.yaw, state.pitch, this);
    if (dialog.exec() == QDialog::Accepted)
        m_panoramaWidget->goToAngles(dialog.yawDeg(), dialog.pitchDeg());
}

void MainWindow::copyYaw()
{
    QGuiApplication::clipboard()->setText(
        angleText(m_panoramaWidget->viewState().yaw), QClipboard::Clipboard);
}

void MainWindow::copyPitch()
{
    QGuiApplication::clipboard()->setText(
        angleText(m_panoramaWidget->viewState().pitch), QClipboard::Clipboard);
}

void MainWindow::copyYawPitch()
{
    const ViewState& state = m_panoramaWidget->viewState();
    QGuiApplication::clipboard()->setText(
        angleText(state.yaw) + QStringLiteral(", ") + angleText(state.pitch),
        QClipboard::Clipboard);
}

void MainWindow::onNavModeChanged(NavMode mode)
{
    m_navMode = mode;
    updateActions();
    saveSettings();
}

void MainWindow::onLoadFailed(const QString& filePath, const QString& error)
{
    QMessageBox::warning(this, tr("Halvora"),
        tr("Could not load \"%1\".\n\n%2").arg(QFileInfo(filePath).fileName(), error),
        QMessageBox::Ok);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    saveSettings();
    QMainWindow::closeEvent(event);
}

void MainWindow::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        retranslateUi();
        retranslateView();
    }
    QMainWindow::changeEvent(event);
}

void MainWindow::saveSettings()
{
    QSettings store;

    // A window not yet on screen has no state of its own to keep: the save that a stored QuickTime
    // VR mode causes during the restore would otherwise replace the stored geometry with the
    // initial one, and a maximized session would never write the real one back.
    if (isVisible()) {
        store.beginGroup(QStringLiteral("window"));
        store.setValue(QStringLiteral("maximized"), isMaximized());
        // Only the normal-state geometry is kept, so a maximized or full-screen close leaves it
        // intact.
        if (!isMaximized() && !isFullScreen())
            store.setValue(QStringLiteral("geometry"), saveGeometry());
        store.endGroup();
    }

    store.beginGroup(QStringLiteral("view"));
    store.setValue(QStringLiteral("navMode"), navModeText(m_navMode));
    store.setValue(QStringLiteral("lastDirectory"), m_lastDirectory);
    store.endGroup();

    store.beginGroup(QStringLiteral("settings"));
    store.setValue(QStringLiteral("dragSpeedMultiplier"), m_settings.dragSpeedMultiplier);
    store.setValue(QStringLiteral("qtvrSpeedMultiplier"), m_settings.qtvrSpeedMultiplier);
    store.setValue(QStringLiteral("inertiaMultiplier"), m_settings.inertiaMultiplier);
    store.setValue(QStringLiteral("maxMagnification"), m_settings.maxMagnification);
    store.setValue(QStringLiteral("doubleClickFov"), m_settings.doubleClickFov);
    store.setValue(QStringLiteral("resetOrientation"), m_settings.resetOrientation);
    store.setValue(QStringLiteral("defaultYaw"), m_settings.defaultYaw);
    store.setValue(QStringLiteral("defaultPitch"), m_settings.defaultPitch);
    store.setValue(QStringLiteral("defaultFov"), m_settings.defaultFov);
    store.setValue(QStringLiteral("animateTileLoading"), m_settings.animateTileLoading);
    store.setValue(QStringLiteral("language"), m_settings.language);
    store.endGroup();
}

void MainWindow::restoreSettings()
{
    QSettings store;

    store.beginGroup(QStringLiteral("window"));
    const bool maximized = store.value(QStringLiteral("maximized"), false).toBool();
    const QByteArray geometry = store.value(QStringLiteral("geometry")).toByteArray();
    store.endGroup();

    store.beginGroup(QStringLiteral("view"));
    const QString navMode
        = store.value(QStringLiteral("navMode"), QStringLiteral("drag")).toString();
    m_lastDirectory = store.value(QStringLiteral("lastDirectory")).toString();
    store.endGroup();

    store.beginGroup(QStringLiteral("settings"));
    ViewSettings& s = m_settings;
    s.dragSpeedMultiplier
        = readFiniteDouble(store, QStringLiteral("dragSpeedMultiplier"), s.dragSpeedMultiplier);
    s.qtvrSpeedMultiplier
        = readFiniteDouble(store, QStringLiteral("qtvrSpeedMultiplier"), s.qtvrSpeedMultiplier);
    s.inertiaMultiplier
        = readFiniteDouble(store, QStringLiteral("inertiaMultiplier"), s.inertiaMultiplier);
    s.maxMagnification
        = readFiniteDouble(store, QStringLiteral("maxMagnification"), s.maxMagnification);
    s.doubleClickFov = readFiniteDouble(store, QStringLiteral("doubleClickFov"), s.doubleClickFov);
    s.resetOrientation
        = store.value(QStringLiteral("resetOrientation"), s.resetOrientation).toBool();
    s.defaultYaw = readFiniteDouble(store, QStringLiteral("defaultYaw"), s.defaultYaw);
    s.defaultPitch = readFiniteDouble(store, QStringLiteral("defaultPitch"), s.defaultPitch);
    s.defaultFov = readFiniteDouble(store, QStringLiteral("defaultFov"), s.defaultFov);
    s.animateTileLoading
        = store.value(QStringLiteral("animateTileLoading"), s.animateTileLoading).toBool();
    s.language = store.value(QStringLiteral("language"), s.language).toString();
    store.endGroup();

    m_translations.install(QCoreApplication::instance(), m_settings.language);
    retranslateUi();
    retranslateView();
    if (m_panoramaWidget)
        m_panoramaWidget->setSettings(m_settings);

    // A stored QuickTime VR mode changes the view's mode, whose signal saves the settings now;
    // every value has been read above, so that early save cannot disturb the restore, and the
    // window, not shown yet, leaves its stored state alone.
    m_navMode = navModeFromText(navMode);
    if (m_panoramaWidget)
        m_panoramaWidget->setNavMode(m_navMode);

    if (!geometry.isEmpty())
        restoreGeometry(geometry);
    else
        resize(1024, 640);
    if (maximized)
        showMaximized();

    updateActions();
}

void MainWindow::openSettings()
{
    SettingsDialog dialog(m_settings, this);
    if (dialog.exec() != QDialog::Accepted)
        return;

    const QString oldLanguage = m_settings.language;
    m_settings = dialog.settings();
    if (m_panoramaWidget)
        m_panoramaWidget->setSettings(m_settings);
    if (oldLanguage != m_settings.language) {
        m_translations.install(QCoreApplication::instance(), m_settings.language);
        retranslateUi();
        retranslateView();
    }
    saveSettings();
}

} // namespace hl
