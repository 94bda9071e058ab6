#!/usr/bin/python3
"""Writes the seeds of fuzz_archive: archives of movements as the restore
finds them, a sound one and the unsound shapes it must refuse (numbers
missing or beyond the counter, text for numbers and dates, a blob, an
unknown kind, a column missing, a view for the table, a truncated file;
quantities, prices and dates beyond what the stock engine writes; a text
far longer than its column).
Run it from this folder: /usr/bin/python3 make_archive_seeds.py
"""
import os
import sqlite3
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
FOLDER = os.path.join(HERE, 'fuzz_archive')

TABLE = """CREATE TABLE TMVTS (TMVTS_NUM INT, TMVTS_CODART VARCHAR(20), TMVTS_CODMVT VARCHAR(1),
 TMVTS_DATE DATETIME, TMVTS_QTE DOUBLE, TMVTS_PU DOUBLE, TMVTS_IMP1 VARCHAR(30), TMVTS_IMP2 VARCHAR(30),
 TMVTS_LOT SMALLINT, TMVTS_Nature VARCHAR(10), TMVTS_site1 VARCHAR(10), TMVTS_MAG1 VARCHAR(6),
 TMVTS_Site2 VARCHAR(10), TMVTS_MAG2 VARCHAR(6))"""

ROWS = [(n, 'A1' if n % 2 else 'A2', 'ESTD'[n % 4], '2026-03-%02d 09:00:00' % n, 2.0, 1.5, 'BL', None, 0,
         '', '', '', '', '') for n in range(1, 9)]


def archive(*statements):
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, 'a.mdb')
        db = sqlite3.connect(path)
        db.execute('PRAGMA page_size = 512')
        db.execute(TABLE)
        db.executemany('INSERT INTO TMVTS VALUES (%s)' % ', '.join('?' * 14), ROWS)
        for s in statements:
            db.execute(s)
        db.commit()
        db.close()
        return open(path, 'rb').read()


def seeds():
    sound = archive()
    return {
        'saine.mdb': sound,
        'vide.mdb': archive('DELETE FROM TMVTS'),
        'numeros_vides.mdb': archive('UPDATE TMVTS SET TMVTS_NUM = NULL'),
        'numero_immense.mdb': archive('UPDATE TMVTS SET TMVTS_NUM = 9223372036854775807 WHERE TMVTS_NUM = 8'),
        'numero_double.mdb': archive('UPDATE TMVTS SET TMVTS_NUM = 1 WHERE TMVTS_NUM = 2'),
        'textes.mdb': archive("UPDATE TMVTS SET TMVTS_QTE = 'abc', TMVTS_DATE = 'not a date' WHERE TMVTS_NUM = 3"),
        'blob.mdb': archive("UPDATE TMVTS SET TMVTS_IMP1 = X'00FF' WHERE TMVTS_NUM = 4"),
        'type_inconnu.mdb': archive("UPDATE TMVTS SET TMVTS_CODMVT = 'Z' WHERE TMVTS_NUM = 5"),
        'infini.mdb': archive('UPDATE TMVTS SET TMVTS_PU = 1e999 WHERE TMVTS_NUM = 6'),
        'quantite_immense.mdb': archive('UPDATE TMVTS SET TMVTS_QTE = 1e300 WHERE TMVTS_NUM = 1',
                                        'UPDATE TMVTS SET TMVTS_QTE = -5e12 WHERE TMVTS_NUM = 2'),
        'prix_immense.mdb': archive('UPDATE TMVTS SET TMVTS_PU = 1e200 WHERE TMVTS_NUM = 3'),
        'dates_hors_limites.mdb': archive("UPDATE TMVTS SET TMVTS_DATE = '0001-01-01 00:00:00' WHERE TMVTS_NUM = 4",
                                          "UPDATE TMVTS SET TMVTS_DATE = '1899-12-31 23:59:59' WHERE TMVTS_NUM = 5",
                                          "UPDATE TMVTS SET TMVTS_DATE = '9999-12-31 00:00:00' WHERE TMVTS_NUM = 6"),
        'texte_long.mdb': archive("UPDATE TMVTS SET TMVTS_IMP1 = replace(hex(zeroblob(50000)), '00', 'x') "
                                  "WHERE TMVTS_NUM = 7"),
        'colonne_absente.mdb': archive('ALTER TABLE TMVTS DROP COLUMN TMVTS_QTE'),
        'vue.mdb': archive('ALTER TABLE TMVTS RENAME TO AUTRE', 'CREATE VIEW TMVTS AS SELECT * FROM AUTRE'),
        'tronquee.mdb': sound[:len(sound) // 2],
        'texte.txt': b'ceci n\'est pas une base\r\n',
    }


os.makedirs(FOLDER, exist_ok=True)
for name, content in seeds().items():
    with open(os.path.join(FOLDER, name), 'wb') as f:
        f.write(content)
