<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pt_BR">
<context>
    <name>hl::GoToPositionDialog</name>
    <message>
        <location filename="../../app/goto_position_dialog.cpp" line="+13"/>
        <source>Go to position</source>
        <translation>Ir para a posição</translation>
    </message>
    <message>
        <location line="+21"/>
        <source>Yaw:</source>
        <translation>Guinada:</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Pitch:</source>
        <translation>Inclinação:</translation>
    </message>
</context>
<context>
    <name>hl::SettingsDialog</name>
    <message>
        <location filename="../../app/settings_dialog.cpp" line="+44"/>
        <source>Settings</source>
        <translation>Configurações</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Navigation speed multiplier (drag mode):</source>
        <translation>Multiplicador da velocidade de navegação (modo arrastar):</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Navigation speed multiplier (QTVR mode):</source>
        <translation>Multiplicador da velocidade de navegação (modo QTVR):</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Inertia:</source>
        <translation>Inércia:</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Maximum magnification:</source>
        <translation>Ampliação máxima:</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Double-click field of view:</source>
        <translation>Campo de visão do clique duplo:</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Reset orientation when loading a new panorama</source>
        <translation>Redefinir a orientação ao carregar um novo panorama</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Default yaw:</source>
        <translation>Guinada padrão:</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Default pitch:</source>
        <translation>Inclinação padrão:</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Default field of view:</source>
        <translation>Campo de visão padrão:</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Animate tile loading</source>
        <translation>Animar o carregamento dos blocos</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>(Default)</source>
        <translation>(Padrão)</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Language:</source>
        <translation>Idioma:</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>General</source>
        <translation>Geral</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Other</source>
        <translation>Outros</translation>
    </message>
</context>
</TS>
