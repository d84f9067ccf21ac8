<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR">
<context>
    <name>hl::GoToPositionDialog</name>
    <message>
        <location filename="../../app/goto_position_dialog.cpp" line="+13"/>
        <source>Go to position</source>
        <translation>Aller à la position</translation>
    </message>
    <message>
        <location line="+21"/>
        <source>Yaw:</source>
        <translation>Lacet :</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Pitch:</source>
        <translation>Tangage :</translation>
    </message>
</context>
<context>
    <name>hl::SettingsDialog</name>
    <message>
        <location filename="../../app/settings_dialog.cpp" line="+44"/>
        <source>Settings</source>
        <translation>Paramètres</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Navigation speed multiplier (drag mode):</source>
        <translation>Multiplicateur de vitesse de navigation (mode glisser) :</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Navigation speed multiplier (QTVR mode):</source>
        <translation>Multiplicateur de vitesse de navigation (mode QTVR) :</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Inertia:</source>
        <translation>Inertie :</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Maximum magnification:</source>
        <translation>Grossissement maximal :</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Double-click field of view:</source>
        <translation>Champ de vision du double-clic :</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Reset orientation when loading a new panorama</source>
        <translation>Réinitialiser l'orientation au chargement d'un nouveau panorama</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Default yaw:</source>
        <translation>Lacet par défaut :</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Default pitch:</source>
        <translation>Tangage par défaut :</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Default field of view:</source>
        <translation>Champ de vision par défaut :</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Animate tile loading</source>
        <translation>Animer le chargement des tuiles</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>(Default)</source>
        <translation>(Par défaut)</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Language:</source>
        <translation>Langue :</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>General</source>
        <translation>Général</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Other</source>
        <translation>Autres</translation>
    </message>
</context>
</TS>
