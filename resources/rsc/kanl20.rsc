<?xml version="1.0" encoding="UTF-8"?>
<resources>
  <table name="Bescheidpruefungstexte">
    <row><field name="var">Default_ZuGunsten</field><field name="condition"></field><field name="text">Das Finanzamt hat zu Ihren Gunsten abgewichen.</field><field name="schlagwort"></field><field name="mbid"></field></row>
    <row><field name="var">Default_ZuUnGunsten</field><field name="condition"></field><field name="text">Das Finanzamt ist zu Ihren Ungunsten von Ihren Angaben abgewichen. Prüfen Sie die Erläuterungen im Bescheid.</field><field name="schlagwort"></field><field name="mbid"></field></row>
    <row><field name="var">Default_ZuGunstenGering</field><field name="condition"></field><field name="text">Das Finanzamt ist geringfügig zu Ihren Gunsten abgewichen.</field><field name="schlagwort"></field><field name="mbid"></field></row>
    <row><field name="var">Default_ZuUnGunstenGering</field><field name="condition"></field><field name="text">Das Finanzamt ist geringfügig zu Ihren Ungunsten abgewichen.</field><field name="schlagwort"></field><field name="mbid"></field></row>
    <row><field name="var">Default_Musterbriefe</field><field name="condition"></field><field name="text"></field><field name="schlagwort"></field><field name="mbid">100</field></row>
    <row><field name="var">bds_Einkuenfte_NSA</field><field name="condition"></field><field name="text">Die Einkünfte aus nichtselbständiger Arbeit weichen von Ihren Angaben ab, etwa weil Werbungskosten nicht anerkannt wurden.</field><field name="schlagwort">Werbungskosten</field><field name="mbid">110</field></row>
    <row><field name="var">bds_Sonderausgaben</field><field name="condition"></field><field name="text">Das Finanzamt hat Sonderausgaben nicht oder nicht in voller Höhe berücksichtigt.</field><field name="schlagwort">Sonderausgaben</field><field name="mbid">120</field></row>
    <row><field name="var">bds_zvE</field><field name="condition"></field><field name="text">Das zu versteuernde Einkommen weicht ab.</field><field name="schlagwort">Einkommen</field><field name="mbid"></field></row>
    <row><field name="var">bds_ESt</field><field name="condition"></field><field name="text">bds_zvE</field><field name="schlagwort"></field><field name="mbid"></field></row>
    <row><field name="var">bds_SolZ</field><field name="condition"></field><field name="text">bds_zvE</field><field name="schlagwort"></field><field name="mbid"></field></row>
  </table>
  <table name="DialogEinsprung_Vezavebescheid">
    <row><field name="vezavevariable">bds_Einkuenfte_NSA</field><field name="condition"></field><field name="pfad">Ea_[M]\Ea0001_</field><field name="titel">Arbeitslohn und Werbungskosten</field></row>
    <row><field name="vezavevariable">bds_Sonderausgaben</field><field name="condition"></field><field name="pfad">So_[M]\So0001_</field><field name="titel">Sonderausgaben</field></row>
  </table>
</resources>
