<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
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
        <location line="+2"/>
        <source>Inertia:</source>
        <translation>惯性：</translation>
    </message>
    <message>
        <location line="+5"/>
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
</TS>
