<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>QObject</name>
    <message>
        <location filename="../../app/mainwindow.cpp" line="+66"/>
        <source>Panorama images and QuickTime VR movies (%1);;All files (*)</source>
        <translation>全景图像和 QuickTime VR 影片 (%1);;所有文件 (*)</translation>
    </message>
</context>
<context>
    <name>hl::GoToPositionDialog</name>
    <message>
        <location filename="../../app/goto_position_dialog.cpp" line="+13"/>
        <source>Go to position</source>
        <translation>转到位置</translation>
    </message>
    <message>
        <location line="+21"/>
        <source>Yaw:</source>
        <translation>偏航角：</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Pitch:</source>
        <translation>俯仰角：</translation>
    </message>
</context>
<context>
    <name>hl::MainWindow</name>
    <message>
        <location filename="../../app/mainwindow.cpp" line="+123"/>
        <source>&amp;Open...</source>
        <translation>打开(&amp;O)...</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Next panorama</source>
        <translation>下一个全景图(&amp;N)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Previous panorama</source>
        <translation>上一个全景图(&amp;P)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>QTVR</source>
        <translation>QTVR</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Drag</source>
        <translation>拖动</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Settings...</source>
        <translation>设置(&amp;S)...</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Reset orientation</source>
        <translation>重置方向(&amp;R)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Go to position...</source>
        <translation>转到位置(&amp;G)...</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Yaw</source>
        <translation>偏航角(&amp;Y)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Pitch</source>
        <translation>俯仰角(&amp;P)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Yaw, &amp;pitch</source>
        <translation>偏航角和俯仰角(&amp;B)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Cop&amp;y to...</source>
        <translation>复制到(&amp;Y)...</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Move to...</source>
        <translation>移动到(&amp;M)...</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Delete</source>
        <translation>删除(&amp;D)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Show in &amp;folder</source>
        <translation>在文件夹中显示(&amp;F)</translation>
    </message>
    <message>
        <location line="+5"/>
        <location line="+90"/>
        <location line="+151"/>
        <location filename="../../app/mainwindow_file_ops.cpp" line="+297"/>
        <location line="+12"/>
        <location line="+10"/>
        <location line="+12"/>
        <location line="+22"/>
        <source>Halvora</source>
        <translation>Halvora</translation>
    </message>
    <message>
        <location line="-205"/>
        <source>Navigation mode</source>
        <translation>导航模式</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Copy &amp;position</source>
        <translation>复制位置(&amp;C)</translation>
    </message>
    <message>
        <location line="+22"/>
        <source>%1 (%2/%3) - Halvora</source>
        <translation>%1 (%2/%3) - Halvora</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>%1 - Halvora</source>
        <translation>%1 - Halvora</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>Open panorama</source>
        <translation>打开全景图</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>The file &quot;%1&quot; does not exist.</source>
        <translation>文件“%1”不存在。</translation>
    </message>
    <message>
        <location line="+152"/>
        <source>Could not load &quot;%1&quot;.

%2</source>
        <translation>无法加载“%1”。

%2</translation>
    </message>
    <message>
        <location filename="../../app/mainwindow_file_ops.cpp" line="-55"/>
        <source>Delete &quot;%1&quot;?</source>
        <translation>删除“%1”？</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>The panorama will be moved to the trash.</source>
        <translation>全景图将移至回收站。</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>Could not move &quot;%1&quot; to the trash.

Delete it permanently?</source>
        <translation>无法将“%1”移到回收站。

要永久删除吗？</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Could not delete &quot;%1&quot;.</source>
        <translation>无法删除“%1”。</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Copy panorama</source>
        <translation>复制全景图</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Could not copy &quot;%1&quot; to &quot;%2&quot;.</source>
        <translation>无法将“%1”复制到“%2”。</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Move panorama</source>
        <translation>移动全景图</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>Could not move &quot;%1&quot; to &quot;%2&quot;.</source>
        <translation>无法将“%1”移动到“%2”。</translation>
    </message>
</context>
<context>
    <name>hl::PanoramaWidget</name>
    <message>
        <location filename="../../view/panorama_widget.cpp" line="+36"/>
        <source>The panorama &quot;%1&quot; is too large to show: %2 × %3 pixels.</source>
        <translation>全景图“%1”太大，无法显示：%2 × %3 像素。</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>The file &quot;%1&quot; could not be read as an image.</source>
        <translation>无法将文件“%1”作为图像读取。</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>The QuickTime VR data in &quot;%1&quot; is damaged or incomplete.</source>
        <translation>“%1”中的 QuickTime VR 数据已损坏或不完整。</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Cylindrical QuickTime VR panoramas are not supported.</source>
        <translation>不支持柱面 QuickTime VR 全景图。</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>QuickTime VR object movies are not supported.</source>
        <translation>不支持 QuickTime VR 对象影片。</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>This QuickTime VR panorama uses an image format that is not supported.</source>
        <translation>此 QuickTime VR 全景图使用了不受支持的图像格式。</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>This QuickTime VR file uses an unsupported compressed header.</source>
        <translation>此 QuickTime VR 文件使用了不受支持的压缩文件头。</translation>
    </message>
    <message>
        <location line="+30"/>
        <source>This view needs OpenGL 3.3, which this system does not offer.</source>
        <translation>此视图需要 OpenGL 3.3，但本系统不支持。</translation>
    </message>
    <message>
        <location line="+19"/>
        <location line="+293"/>
        <source>Click here to open a panorama...</source>
        <translation>单击此处打开全景图……</translation>
    </message>
    <message>
        <location line="-107"/>
        <source>The panorama could not be decoded.</source>
        <translation>无法解码全景图。</translation>
    </message>
</context>
<context>
    <name>hl::SettingsDialog</name>
    <message>
        <location filename="../../app/settings_dialog.cpp" line="+44"/>
        <source>Settings</source>
        <translation>设置</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Navigation speed multiplier (drag mode):</source>
        <translation>导航速度倍率（拖动模式）：</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Navigation speed multiplier (QTVR mode):</source>
        <translation>导航速度倍率（QTVR 模式）：</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Inertia:</source>
        <translation>惯性：</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Maximum magnification:</source>
        <translation>最大放大倍率：</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Double-click field of view:</source>
        <translation>双击时的视野：</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Reset orientation when loading a new panorama</source>
        <translation>加载新全景图时重置方向</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Default yaw:</source>
        <translation>默认偏航角：</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Default pitch:</source>
        <translation>默认俯仰角：</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Default field of view:</source>
        <translation>默认视野：</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Animate tile loading</source>
        <translation>以动画方式加载图块</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>(Default)</source>
        <translation>（默认）</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Language:</source>
        <translation>语言：</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>General</source>
        <translation>常规</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Other</source>
        <translation>其他</translation>
    </message>
</context>
<context>
    <name>hl::TileLoader</name>
    <message>
        <location filename="../../sources/tile_loader.cpp" line="+207"/>
        <source>Cannot read image dimensions.</source>
        <translation>无法读取图像尺寸。</translation>
    </message>
    <message>
        <location line="+28"/>
        <location line="+44"/>
        <source>The image could not be decoded.</source>
        <translation>无法解码图像。</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>%1 of %2 tiles could not be decoded.</source>
        <translation>%2 个图块中有 %1 个无法解码。</translation>
    </message>
</context>
</TS>
