/*
 * Draws the panorama as textured patches around an eye fixed at the origin. Decoded images wait in
 * m_pendingUploads; each frame paintGL turns some of them into textures in m_tiles, then draws the
 * patches in view. Patch i, tile slot i and entry i of the three m_patch lists belong together, so
 * the mesh must not outgrow any of them. Geometry changes are only flagged in m_geometryDirty and
 * reach the buffers once GL is up. The code that calls GL needs the widget's context current,
 * which Qt ensures for initializeGL, resizeGL and paintGL.
 */
#include "view/panorama_widget.h"

#include <QDir>
#include <QFile>
#include <QOpenGLContext>
#include <QStandardPaths>
#include <QtMath>
#include <algorithm>
#include <cmath>

#ifndef GL_TEXTURE_MAX_ANISOTROPY_EXT
#define GL_TEXTURE_MAX_ANISOTROPY_EXT 0x84FE
#endif
#ifndef GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT
#define GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT 0x84FF
#endif

namespace hl {

namespace {

const char* const kVertexShaderSource = "#version 330 core\n"
                                        "layout(location = 0) in vec3 aPosition;\n"
                                        "layout(location = 1) in vec2 aTexCoord;\n"
                                        "\n"
                                        "uniform mat4 uMvp;\n"
                                        "\n"
                                        "out vec2 vTexCoord;\n"
                                        "\n"
                                        "void main()\n"
                                        "{\n"
                                        "    vTexCoord = aTexCoord;\n"
                                        "    gl_Position = uMvp * vec4(aPosition, 1.0);\n"
                                        "}\n";

const char* const kFragmentShaderSource
    = "#version 330 core\n"
      "in vec2 vTexCoord;\n"
      "\n"
      "uniform sampler2D uTexture;\n"
      "uniform float uAlpha;\n"
      "\n"
      "out vec4 fragColor;\n"
      "\n"
      "void main()\n"
      "{\n"
      "    fragColor = texture(uTexture, vTexCoord) * vec4(1.0, 1.0, 1.0, uAlpha);\n"
      "}\n";

// Used by both the alpha ramp and the test that ends a fade, so the two agree on when a tile is
// opaque.
constexpr double kFadeSeconds = 0.28;
// Three position floats and two texture floats per vertex, 20 bytes with 4-byte floats; the
// attribute pointers in rebuildGeometry depend on this layout.
constexpr int kVertexStride = 5 * sizeof(float);

bool runsTheView(const QSurfaceFormat& format)
{
    // Pairs compare major number first, so 4.0 passes and 3.2 does not.
    return format.version() >= qMakePair(3, 3);
}

} // namespace

double PanoramaWidget::uploadBudgetFromEnvironment()
{
    bool ok = false;
    // Text that is not a number, zero and negative values all fall back to 8 ms.
    const double value = qEnvironmentVariable("HL_UPLOAD_BUDGET_MS", "8").toDouble(&ok);
    return ok && value > 0.0 ? value : 8.0;
}

bool PanoramaWidget::tileMipmapsDisabled()
{
    // Text that is not a number also reads as 0, so a value of "off" disables mipmaps just as "0"
    // does; an unset variable leaves them on.
    return qEnvironmentVariableIsSet("HL_TILE_MIPMAP")
        && qEnvironmentVariableIntValue("HL_TILE_MIPMAP") == 0;
}

QString PanoramaWidget::tileDebugLogPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
        + QStringLiteral("/hl_debug.log");
}

bool PanoramaWidget::openGlOffered()
{
    // The static runs the probe on the first call and keeps the answer for the life of the
    // process. After create() the context's format tells what was obtained, not what was asked
    // for, so that is what gets tested.
    static const bool offered = [] {
        QOpenGLContext context;
        context.setFormat(QSurfaceFormat::defaultFormat());
        return context.create() && runsTheView(context.format());
    }();
    return offered;
}

void PanoramaWidget::initializeGL()
{
    // Below 3.3 core the function table stays empty and the first call would jump through a
    // null pointer.
    if (!runsTheView(context()->format()) || !initializeOpenGLFunctions()) {
        showOpenGlMissing();
        return;
    }
    m_glInitialized = true;
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);

    GLint maxTextureSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize);
    // A load begun before this point cut its tiles for the default of 2048; replaceTileTexture
    // shrinks them if the real limit is lower.
    m_maxTextureSize = maxTextureSize > 0 ? maxTextureSize : 2048;

    // Without the extension m_maxAnisotropy stays at 1, which replaceTileTexture takes as a sign
    // not to set the parameter at all.
    if (context()->hasExtension("GL_EXT_texture_filter_anisotropic")) {
        GLfloat maxAnisotropy = 0.0f;
        glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &maxAnisotropy);
        m_maxAnisotropy = maxAnisotropy > 1.0f ? std::min(maxAnisotropy, 16.0f) : 1.0f;
    }

    // A failed compile or link does not stop the setup: paintGL asks isLinked() before it draws.
    setupShaders();
    m_vao.create();
    m_vertexBuffer.create();
    m_indexBuffer.create();

    // A panorama opened before the context existed has left the flag set, and its mesh can go to
    // the buffers now.
    if (m_geometryDirty)
        rebuildGeometry();
}

bool PanoramaWidget::setupShaders()
{
    m_program.addShaderFromSourceCode(QOpenGLShader::Vertex, kVertexShaderSource);
    m_program.addShaderFromSourceCode(QOpenGLShader::Fragment, kFragmentShaderSource);
    // Attribute locations take effect at link time, so they are bound before link(). The numbers
    // must match those enabled in rebuildGeometry.
    m_program.bindAttributeLocation("aPosition", 0);
    m_program.bindAttributeLocation("aTexCoord", 1);
    return m_program.link();
}

void PanoramaWidget::rebuildGeometry()
{
    // Cleared even when the mesh is empty, or each frame would come back here. The old buffers
    // then stay filled, but paintGL draws nothing for an empty mesh.
    m_geometryDirty = false;
    if (!m_glInitialized || m_mesh.patches.isEmpty())
        return;

    const MeshDrawData data = buildDrawData(m_mesh);
    m_patchIndexCounts.clear();
    m_patchIndexOffsets.clear();
    m_patchBaseVertices.clear();
    for (qsizetype i = 0; i < data.indexCounts.size(); ++i) {
        m_patchIndexCounts.append(data.indexCounts.at(i));
        // These are byte offsets into the index buffer, as paintGL hands them to GL in the pointer
        // argument of the draw call.
        m_patchIndexOffsets.append(qint64(data.indexOffsets.at(i)));
        m_patchBaseVertices.append(data.baseVertices.at(i));
    }

    // The vertex array comes first because it records the index buffer binding and the attribute
    // pointers set while it is bound. The pointers in turn refer to the vertex buffer bound at the
    // time of the call.
    m_vao.bind();
    m_vertexBuffer.bind();
    m_vertexBuffer.setUsagePattern(QOpenGLBuffer::StaticDraw);
    m_vertexBuffer.allocate(data.vertices.constData(), int(data.vertices.size() * sizeof(float)));
    m_indexBuffer.bind();
    m_indexBuffer.setUsagePattern(QOpenGLBuffer::StaticDraw);
    m_indexBuffer.allocate(
        data.indices.constData(), int(data.indices.size() * sizeof(unsigned int)));

    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, kVertexStride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(
        1, 2, GL_FLOAT, GL_FALSE, kVertexStride, reinterpret_cast<const void*>(3 * sizeof(float)));

    // The vertex array keeps the index buffer binding only if it is released first.
    m_vao.release();
    m_vertexBuffer.release();
    m_indexBuffer.release();
}

void PanoramaWidget::resizeGL(int w, int h)
{
    // A context that failed the version check has no function table, so the viewport call is
    // skipped, while the zoom limit is still brought up to date.
    if (m_glInitialized)
        glViewport(0, 0, w, h);
    updateFovLimits();
}

void PanoramaWidget::paintGL()
{
    // Without OpenGL 3.3 not even a clear: Qt's own black background stays under the message.
    if (!m_glInitialized)
        return;
    m_paintedSinceTick = true;
    // Runs before the matrices and the visibility tests, so any camera change it makes is already
    // in this frame.
    advanceAnimation();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    if (m_geometryDirty)
        rebuildGeometry();
    // Uploads go first, so a load can end in the same frame as its last texture. maybeFinishLoad
    // may empty the mesh on failure, which is why the mesh is tested after it and not before.
    flushPendingUploads();
    maybeFinishLoad();

    if (m_mesh.patches.isEmpty() || !m_program.isLinked()) {
        // Without a program nothing is drawn, but the uploads and the end of the load go on.
        if (!m_pendingUploads.isEmpty())
            update();
        syncAnimationTimer();
        return;
    }

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // With culling off, patches show whichever way their triangles wind.
    glDisable(GL_CULL_FACE);

    m_program.bind();
    m_program.setUniformValue("uMvp", projectionMatrix() * viewMatrix());
    m_program.setUniformValue("uTexture", 0);
    glActiveTexture(GL_TEXTURE0);
    m_vao.bind();

    // The variable is read once per process, and the last mask is shared by all widgets of this
    // class.
    static const bool s_dbg = qEnvironmentVariableIsSet("HL_TILE_DEBUG");
    static quint64 s_lastMask = 0;

    // Taken before the draw loop on purpose: tileFadeAlpha reads the clock later, so a fade that
    // endFinishedFades ends by this time has already been drawn fully opaque in this frame.
    const double now = fadeClockSeconds();
    // Fades still running when tile animation is switched off end in the next frame (their
    // length is then 0), so that they do not keep the frame timer running.
    const bool endFades = m_tilesFading > 0;
    const double fadeSeconds = tilesFadeSeconds();

    quint64 mask = 0;
    for (qsizetype i = 0; i < m_mesh.patches.size(); ++i) {
        if (!patchVisible(m_mesh.patches.at(i)))
            continue;
        const GpuTile& slot = m_tiles.at(i);
        if (!slot.uploaded || slot.texture == 0)
            continue;
        // The mask has 64 bits and a shift by 64 or more is undefined, so patches from index 64 on
        // are left out of the log. Patch 5 sets 0x20.
        if (i < 64)
            mask |= quint64(1) << i;

        const double alpha = tileFadeAlpha(slot);
        // Blending is on just for tiles still fading; over the black clear colour an alpha of 0.5
        // shows a tile at half brightness.
        if (alpha < 1.0) {
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        } else {
            glDisable(GL_BLEND);
        }
        m_program.setUniformValue("uAlpha", float(alpha));
        glBindTexture(GL_TEXTURE_2D, slot.texture);
        // The indices of a patch count from its own first vertex; GL adds the base vertex to each.
        glDrawElementsBaseVertex(GL_TRIANGLES, m_patchIndexCounts.at(i), GL_UNSIGNED_INT,
            reinterpret_cast<const void*>(quintptr(m_patchIndexOffsets.at(i))),
            m_patchBaseVertices.at(i));
    }
    glDisable(GL_BLEND);

    if (endFades) {
        endFinishedFades(now, fadeSeconds);
        if (m_tilesFading == 0)
            syncAnimationTimer();
    }

    if (s_dbg && mask != s_lastMask) {
        s_lastMask = mask;
        writeTileDebugLine(mask);
    }

    glBindTexture(GL_TEXTURE_2D, 0);
    m_vao.release();
    m_program.release();

    // The upload budget may have left images waiting, and without another frame nothing would
    // fetch them.
    if (!m_pendingUploads.isEmpty())
        update();
    syncAnimationTimer();
}

void PanoramaWidget::endFinishedFades(double now, double fadeSeconds)
{
    // Every slot, drawn or not: a tile that faded out of view must still stop counting.
    for (GpuTile& slot : m_tiles) {
        // Resetting fadeStart to -1 makes each fade leave the count once. With a length of 0 every
        // fade already started ends here.
        if (slot.fadeStart >= 0.0 && now - slot.fadeStart >= fadeSeconds) {
            slot.fadeStart = -1.0;
            if (m_tilesFading > 0)
                --m_tilesFading;
        }
    }
}

void PanoramaWidget::writeTileDebugLine(quint64 mask)
{
    // The first field is the mask in binary with patch 0 rightmost: patches 0 and 2 give drawn=101
    // and mask=0x5.
    const QString line
        = QStringLiteral("mask change: drawn=%1 mask=0x%2 patches=%3 tiles=%4 ready=%5 grid=%6x%7 "
                         "w=%8 h=%9 fov=%10\n")
              .arg(QString::number(mask, 2))
              .arg(QString::number(mask, 16))
              .arg(m_mesh.patches.size())
              .arg(m_tiles.size())
              .arg(m_tilesUploaded)
              .arg(m_grid.columns)
              .arg(m_grid.rows)
              .arg(width())
              .arg(height())
              .arg(m_viewState.fov);
    const QString path = tileDebugLogPath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // If the log cannot be opened, the line is dropped and painting goes on.
    if (file.open(QIODevice::Append | QIODevice::Text))
        file.write(line.toUtf8());
}

double PanoramaWidget::fadeClockSeconds() const
{
    return m_fadeClock.isValid() ? m_fadeClock.nsecsElapsed() / 1e9 : 0.0;
}

QMatrix4x4 PanoramaWidget::viewMatrix() const
{
    QMatrix4x4 view;
    // Undoes the camera's turn: each rotate() multiplies on the right, so a point is turned by
    // -yaw first and by -pitch second. Swapping the calls would tilt the horizon and disagree with
    // the direction in patchVisible.
    view.rotate(-float(m_viewState.pitch), 1.0f, 0.0f, 0.0f);
    view.rotate(-float(m_viewState.yaw), 0.0f, 1.0f, 0.0f);
    return view;
}

QMatrix4x4 PanoramaWidget::projectionMatrix() const
{
    const float aspect = float(std::max(1, width())) / float(std::max(1, height()));
    QMatrix4x4 projection;
    // The field of view is vertical and in degrees; the width follows from the aspect ratio, so
    // 1600 x 800 gives 2.
    projection.perspective(float(m_viewState.fov), aspect, 0.01f, 20.0f);
    return projection;
}

// Tests the patch's bounding cone against a cone around the view direction. The cone's half-angle
// is at least that of the screen corner, so it may let through a patch just outside but does not
// cut a corner. At 90 degrees in a square window both halves are 0.785, which gives 1.111 rad; a
// patch radius of 0.1 makes r 1.211, and centres with a dot product of about 0.352 or more are
// drawn.
bool PanoramaWidget::patchVisible(const MeshPatch& patch) const
{
    const double halfV = 0.5 * m_viewState.fov * M_PI / 180.0;
    const double halfH
        = std::atan(double(std::max(1, width())) / double(std::max(1, height())) * std::tan(halfV));
    const double r = std::sqrt(halfH * halfH + halfV * halfV) + double(patch.radius);
    // Past half a turn the cone covers the whole sphere, and the cosine would start to rise again
    // and reject patches wrongly.
    if (r >= M_PI)
        return true;

    const double yaw = m_viewState.yaw * M_PI / 180.0;
    const double pitch = m_viewState.pitch * M_PI / 180.0;
    // The direction viewMatrix looks in: yaw 0 and pitch 0 face -z, yaw 90 faces -x, and positive
    // pitch looks up.
    const float dx = float(-std::sin(yaw) * std::cos(pitch));
    const float dy = float(std::sin(pitch));
    const float dz = float(-std::cos(yaw) * std::cos(pitch));
    const float dot = dx * patch.centerX + dy * patch.centerY + dz * patch.centerZ;
    return double(dot) >= std::cos(r);
}

double PanoramaWidget::tilesFadeSeconds() const
{
    return m_settings.animateTileLoading ? kFadeSeconds : 0.0;
}

double PanoramaWidget::tileFadeAlpha(const GpuTile& tile) const
{
    if (tile.fadeStart < 0.0 || !m_settings.animateTileLoading || !m_fadeClock.isValid())
        return 1.0;
    const double x = m_fadeClock.nsecsElapsed() / 1e9 - tile.fadeStart;
    if (x <= 0.0)
        return 0.0;
    if (x >= kFadeSeconds)
        return 1.0;
    const double e = x / kFadeSeconds;
    // Smoothstep, which starts and ends with zero slope: after 0.07 s e is 0.25 and alpha about
    // 0.16, after 0.14 s alpha is 0.5.
    return e * e * (3.0 - 2.0 * e);
}

void PanoramaWidget::flushPendingUploads()
{
    if (m_pendingUploads.isEmpty() || !m_glInitialized)
        return;
    static const double s_budgetMs = uploadBudgetFromEnvironment();

    QElapsedTimer budget;
    budget.start();
    auto it = m_pendingUploads.begin();
    while (it != m_pendingUploads.end()) {
        const int index = it.key();
        // Holds its own reference to the pixels, since erase() destroys the hash entry.
        const QImage image = it.value();
        it = m_pendingUploads.erase(it);
        replaceTileTexture(index, image);
        // Checked after the upload, so each call with work gets at least one tile done, however
        // small the budget. With 8 ms and uploads of 5 ms, two tiles go through.
        if (budget.nsecsElapsed() / 1e6 >= s_budgetMs)
            break;
    }
}

void PanoramaWidget::replaceTileTexture(int index, const QImage& source)
{
    if (index < 0 || index >= m_tiles.size())
        return;

    QImage image = source;
    const int limit = std::max(m_maxTextureSize, 1);
    // Each side is limited on its own, so 2048 x 1000 under a limit of 1024 becomes 1024 x 1000.
    // The patch still fits, because texture coordinates are fractions of the texture and not
    // pixels.
    if (image.width() > limit || image.height() > limit) {
        image = image.scaled(std::min(image.width(), limit), std::min(image.height(), limit),
            Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    // This format stores the bytes in the order R, G, B, A that glTexImage2D is told to expect,
    // and its 4 bytes per pixel are what the row length below divides by.
    if (image.format() != QImage::Format_RGBA8888)
        image.convertTo(QImage::Format_RGBA8888);

    GpuTile& slot = m_tiles[index];
    if (slot.texture == 0) {
        glGenTextures(1, &slot.texture);
        slot.uploaded = false;
    }

    glBindTexture(GL_TEXTURE_2D, slot.texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, GLint(image.bytesPerLine() / 4));
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width(), image.height(), 0, GL_RGBA,
        GL_UNSIGNED_BYTE, image.constBits());
    // Unpack state belongs to the context, not the texture; left set, it would skew later uploads
    // of another width.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);

    if (tileMipmapsDisabled()) {
        // GL's default minifying filter needs mipmaps, and a texture without them would count as
        // incomplete and sample as black.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    } else {
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        if (m_maxAnisotropy > 1.0f)
            glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, m_maxAnisotropy);
    }

    // A second image for the same tile replaces the pixels but is neither counted nor faded in
    // again.
    if (!slot.uploaded) {
        slot.uploaded = true;
        ++m_tilesUploaded;
        // Started by the first upload and not restarted here, so the start times of all fades stay
        // comparable.
        if (!m_fadeClock.isValid())
            m_fadeClock.start();
        if (m_settings.animateTileLoading) {
            slot.fadeStart = m_fadeClock.nsecsElapsed() / 1e9;
            ++m_tilesFading;
        } else {
            slot.fadeStart = -1.0;
        }
        syncAnimationTimer();
    }
}

void PanoramaWidget::releaseGpuResources()
{
    // The caller must have made the context current. The slots go too, so a new panorama has to
    // resize m_tiles again.
    for (GpuTile& slot : m_tiles)
        destroyTexture(slot.texture);
    m_tiles.clear();
    m_tilesUploaded = 0;
    m_tilesFading = 0;
}

void PanoramaWidget::destroyTexture(unsigned int& texture)
{
    if (texture != 0) {
        glDeleteTextures(1, &texture);
        texture = 0;
    }
}

} // namespace hl
