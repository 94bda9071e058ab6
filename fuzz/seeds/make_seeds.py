#!/usr/bin/python3
"""Writes the seeds of the fuzz targets, one folder each: ordinary inputs,
and the malformed shapes that once crashed a reader, overflowed its stack or
filled the memory. The workbooks are a valid small one of each kind and
damaged ones; the sheet reader tests read the same files (each must give its
cells or a clean refusal), and the report tests the deep formulas.

The .xls seeds are compound files built here around the workbook stream of
tests/platform/sheet/fixtures/comptage.xls, cut after its last record so
that it lives in the mini stream. Run it from this folder:
/usr/bin/python3 make_seeds.py
"""
import io
import os
import struct
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
FIXTURES = os.path.join(HERE, '..', '..', 'tests', 'platform', 'sheet', 'fixtures')
END, FREE, FATSECT = 0xFFFFFFFE, 0xFFFFFFFF, 0xFFFFFFFD


def fixture_workbook_stream():
    data = open(os.path.join(FIXTURES, 'comptage.xls'), 'rb').read()
    fat = struct.unpack_from('<128I', data, 512 * (1 + struct.unpack_from('<I', data, 0x4C)[0]))

    def chain(start):
        out, s = b'', start
        while s != END:
            out += data[512 * (s + 1):512 * (s + 2)]
            s = fat[s]
        return out

    directory = chain(struct.unpack_from('<I', data, 0x30)[0])
    for at in range(0, len(directory), 128):
        entry = directory[at:at + 128]
        if entry[:16] == 'Workbook'.encode('utf-16le'):
            stream = chain(struct.unpack_from('<I', entry, 116)[0])
            # The records up to the last EOF (the stream is padded to 4096 bytes).
            at, last = 0, 0
            while at + 4 <= len(stream):
                kind, length = struct.unpack_from('<HH', stream, at)
                if kind == 0 and length == 0:
                    break
                at += 4 + length
                if kind == 0x000A:
                    last = at
            return stream[:last]
    raise SystemExit('no Workbook stream in comptage.xls')


def dir_entry(name, kind, start, size, child=FREE, right=FREE):
    raw = name.encode('utf-16le') + b'\0\0'
    return (raw.ljust(64, b'\0') + struct.pack('<HBB3I', len(raw), kind, 1, FREE, right, child) + b'\0' * 36 +
            struct.pack('<III', start, size, 0))


def compound(workbook):
    """A version 3 compound file (512-byte sectors) with one small stream, the
    workbook, in the mini stream. Sectors: 0 FAT, 1 directory, 2 mini FAT,
    3.. mini stream. Returns the bytes and where things are."""
    mini_sectors = (len(workbook) + 63) // 64
    mini_stream = workbook.ljust(mini_sectors * 64, b'\0')
    stream_sectors = (len(mini_stream) + 511) // 512
    fat = [FATSECT, END, END] + [3 + i + 1 for i in range(stream_sectors - 1)] + [END]
    fat += [FREE] * (128 - len(fat))
    minifat = [i + 1 for i in range(mini_sectors - 1)] + [END]
    minifat += [FREE] * (128 - len(minifat))
    directory = (dir_entry('Root Entry', 5, 3, len(mini_stream), child=1) + dir_entry('Workbook', 2, 0, len(workbook)))
    directory = directory.ljust(512, b'\0')
    header = bytearray(512)
    header[0:8] = bytes.fromhex('D0CF11E0A1B11AE1')
    struct.pack_into('<HHHHH', header, 0x18, 0x3E, 3, 0xFFFE, 9, 6)
    struct.pack_into('<IIIIIIIII', header, 0x28, 0, 1, 1, 0, 4096, 2, 1, END, 0)
    struct.pack_into('<I', header, 0x4C, 0)
    for i in range(1, 109):
        struct.pack_into('<I', header, 0x4C + 4 * i, FREE)
    body = (struct.pack('<128I', *fat) + directory + struct.pack('<128I', *minifat) +
            mini_stream.ljust(stream_sectors * 512, b'\0'))
    return bytearray(bytes(header) + body)


FAT_AT, DIR_AT, MINIFAT_AT = 512, 1024, 1536
WORKBOOK_ENTRY_AT = DIR_AT + 128


def patched(data, at, fmt, *values):
    out = bytearray(data)
    struct.pack_into(fmt, out, at, *values)
    return bytes(out)


MINI_STREAM_AT = 4 * 512


def records(stream):
    """(offset, type, length) of each record of a workbook stream."""
    at = 0
    while at + 4 <= len(stream):
        kind, length = struct.unpack_from('<HH', stream, at)
        yield at, kind, length
        at += 4 + length


def with_number(stream, row, column, value):
    """The stream with the RK record of that cell replaced by a NUMBER
    record holding value (the records before it keep their offsets)."""
    for at, kind, length in records(stream):
        if kind == 0x027E and struct.unpack_from('<HH', stream, at + 4) == (row, column):
            xf = struct.unpack_from('<H', stream, at + 8)[0]
            number = struct.pack('<HHHHHd', 0x0203, 14, row, column, xf, value)
            return stream[:at] + number + stream[at + 4 + length:]
    raise SystemExit('no RK record at that cell')


def xls_seeds():
    stream = fixture_workbook_stream()
    good = bytes(compound(stream))
    sheet_dimension = [at for at, kind, _ in records(stream) if kind == 0x0200][-1]
    workbook_size = struct.unpack_from('<I', good, WORKBOOK_ENTRY_AT + 120)[0]
    return {
        'petit.xls': good,
        # Header fields out of their only valid values.
        'mini_secteur_63.xls': patched(good, 0x20, '<H', 63),
        # Mini sectors of 2^60 bytes: the 16th sector's offset wraps to 0.
        'mini_secteur_60.xls': patched(patched(good, 0x20, '<H', 60), WORKBOOK_ENTRY_AT + 116, '<I', 15),
        'secteur_60.xls': patched(good, 0x1E, '<H', 60),
        'secteur_63.xls': patched(good, 0x1E, '<H', 63),
        'table_immense.xls': patched(good, 0x2C, '<I', 0xFFFFFFFF),
        'table_hors_du_fichier.xls': patched(good, 0x4C, '<I', 1000),
        'table_etendue_en_boucle.xls': patched(patched(good, 0x2C, '<I', 200), 0x44, '<II', 1, 5),
        # Chains that leave the file, loop, or fall short of their stream.
        'dossier_en_boucle.xls': patched(good, FAT_AT + 4 * 1, '<I', 1),
        'dossier_hors_du_fichier.xls': patched(good, 0x30, '<I', 0x7FFFFFFF),
        'mini_chaine_hors_du_flux.xls': patched(good, MINIFAT_AT, '<I', 9999),
        'mini_chaine_en_boucle.xls': patched(good, MINIFAT_AT + 4, '<I', 0),
        'flux_plus_long_que_sa_chaine.xls': patched(good, WORKBOOK_ENTRY_AT + 120, '<I', workbook_size + 1000),
        'flux_hors_du_mini_flux.xls': patched(good, WORKBOOK_ENTRY_AT + 120, '<I', 0x7FFFFFF0),
        'racine_hors_du_fichier.xls': patched(good, DIR_AT + 116, '<II', 3, 0xFFFFFFF0),
        'coupe.xls': good[:len(good) - 700],
        # A sound structure around records that are not a workbook's.
        'enregistrements_faux.xls': patched(good, 4 * 512 + 2, '<H', 0xFFFF),
        # A sheet of a few cells whose DIMENSION record declares 65 536 rows
        # of 256 columns: the cell reader would set aside room for them all.
        'dimension_immense.xls': patched(patched(good, MINI_STREAM_AT + sheet_dimension + 8, '<I', 65536),
                                         MINI_STREAM_AT + sheet_dimension + 14, '<H', 256),
        # The count of Z-99 (B5) as a NUMBER record holding NaN.
        'nombre_nan.xls': bytes(compound(with_number(fixture_workbook_stream(), 4, 1, float('nan')))),
    }


def xlsx(sheet_xml, extra=()):
    ns = 'xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" ' \
         'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"'
    rel = 'http://schemas.openxmlformats.org/officeDocument/2006/relationships'
    pkg = 'http://schemas.openxmlformats.org/package/2006/relationships'
    out = io.BytesIO()
    with zipfile.ZipFile(out, 'w', zipfile.ZIP_DEFLATED) as z:
        def writestr(name, content):  # dated once for all: the seeds come out the same each time
            z.writestr(zipfile.ZipInfo(name, date_time=(2024, 1, 1, 0, 0, 0)), content, zipfile.ZIP_DEFLATED)
        writestr('_rels/.rels', f'<Relationships xmlns="{pkg}"><Relationship Id="rId1" '
                 f'Type="{rel}/officeDocument" Target="xl/workbook.xml"/></Relationships>')
        writestr('xl/workbook.xml', f'<workbook {ns}><sheets><sheet name="Feuille1" sheetId="1" r:id="rId1"/>'
                 '</sheets></workbook>')
        writestr('xl/_rels/workbook.xml.rels', f'<Relationships xmlns="{pkg}"><Relationship Id="rId1" '
                 f'Type="{rel}/worksheet" Target="worksheets/sheet1.xml"/></Relationships>')
        writestr('xl/worksheets/sheet1.xml', f'<worksheet {ns}><sheetData>{sheet_xml}</sheetData></worksheet>')
        for name, content in extra:
            writestr(name, content)
    return out.getvalue()


def xlsx_seeds():
    far = ''.join(f'<row r="{r}"><c r="XFD{r}"><v>{r}</v></c></row>' for r in range(1, 4001))
    return {
        'petit.xlsx': xlsx('<row r="1"><c r="A1" t="inlineStr"><is><t>A001</t></is></c><c r="B1"><v>3</v></c></row>'),
        # One cell in the last column on each of 4 000 rows.
        'colonne_xfd.xlsx': xlsx(far),
        'ligne_hors_feuille.xlsx': xlsx('<row r="1048577"><c><v>1</v></c></row>'),
        'colonne_hors_feuille.xlsx': xlsx('<row r="1"><c r="XFE1"><v>1</v></c></row>'),
        'cellule_hors_feuille.xlsx': xlsx('<row r="1"><c r="A1048577"><v>1</v></c></row>'),
        'ligne_negative.xlsx': xlsx('<row r="-5"><c><v>1</v></c></row>'),
        'texte_partage_absent.xlsx': xlsx('<row r="1"><c r="A1" t="s"><v>99999999999</v></c></row>'),
        'date_immense.xlsx': xlsx('<row r="1"><c r="A1" s="1"><v>1e308</v></c><c r="B1" s="1"><v>nan</v></c></row>',
                                  [('xl/styles.xml', '<styleSheet xmlns="http://schemas.openxmlformats.org/'
                                    'spreadsheetml/2006/main"><cellXfs><xf numFmtId="0"/><xf numFmtId="22"/>'
                                    '</cellXfs></styleSheet>')]),
        # One format code of 200 000 characters that reads like a date, used by
        # 2 000 styles (longer than any spreadsheet program writes: no date),
        # and a short date format after them.
        'format_long_partage.xlsx': xlsx(
            '<row r="1"><c r="A1" s="1"><v>45000</v></c><c r="B1" s="2001"><v>45000</v></c></row>',
            [('xl/styles.xml', '<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">'
              '<numFmts count="2"><numFmt numFmtId="164" formatCode="dd/mm/yyyy' + '0' * 199990 + '"/>'
              '<numFmt numFmtId="165" formatCode="dd/mm/yyyy"/></numFmts><cellXfs><xf numFmtId="0"/>' +
              '<xf numFmtId="164"/>' * 2000 + '<xf numFmtId="165"/></cellXfs></styleSheet>')]),
        # Two million shared texts, of which the sheet shows the last alone.
        'textes_partages_inutiles.xlsx': xlsx('<row r="1"><c r="A1" t="s"><v>1999999</v></c></row>',
                                              [('xl/sharedStrings.xml', '<sst xmlns="http://schemas.openxmlformats.org/'
                                                'spreadsheetml/2006/main">' + '<si/>' * 1999999 +
                                                '<si><t>A001</t></si></sst>')]),
        # Counts that are no sound quantity, for the import of counts.
        'comptes_hors_limites.xlsx': xlsx(
            '<row r="1"><c r="A1" t="inlineStr"><is><t>Code</t></is></c>'
            '<c r="B1" t="inlineStr"><is><t>QTEINV</t></is></c></row>' +
            ''.join(f'<row r="{r}"><c r="A{r}" t="inlineStr"><is><t>{code}</t></is></c><c r="B{r}"><v>{v}</v></c></row>'
                    for r, (code, v) in enumerate([('ONE', 'NaN'), ('TWO', 'INF'), ('SAME', '1e20'),
                                                   ("O'HARA", '-inf'), ('ONE', '4')], start=2))),
        # Cells of a sheet made from a text file that began with a byte-order mark.
        'marque_utf8.xlsx': xlsx(
            '<row r="1"><c r="A1" t="inlineStr"><is><t>\ufeffCode</t></is></c>'
            '<c r="B1" t="inlineStr"><is><t>\ufeffQTEINV</t></is></c></row>'
            '<row r="2"><c r="A2" t="inlineStr"><is><t>\ufeffONE</t></is></c><c r="B2"><v>6</v></c></row>'
            '<row r="3"><c r="A3" t="inlineStr"><is><t>TWO</t></is></c>'
            '<c r="B3" t="inlineStr"><is><t>\ufeff2</t></is></c></row>'),
        # A sheet that inflates past what the reader accepts.
        'feuille_trop_grande.xlsx': xlsx('<row r="1"><c r="A1"><v>1</v></c></row>' + ' ' * (65 * 1024 * 1024)),
    }


def write(folder, files):
    os.makedirs(os.path.join(HERE, folder), exist_ok=True)
    for name, content in files.items():
        with open(os.path.join(HERE, folder, name), 'wb') as f:
            f.write(content)


TEMPLATE = """page A4 portrait
margins 10 10 10 10
font "DejaVu Sans" 9
table T
table U
link {T.S} = {U.S}
formula TOTAL = Sum({T.N}, {T.S})
formula LIBELLE = if {T.B} then left({T.S}, 3) & Totext({T.N}, 1) else 'non'
selection not ({T.N} > 2 and {T.D} >= Date(2024, 1, 31)) or {U.B}
sort {T.S} descending
group {T.S}
  header
    field 0 80 bold = 'Groupe ' & {T.S}
  end
  footer
    field 0 40 right dec 3 = {@TOTAL}
  end
end
detail
  column 0 40 "Libellé" = {@LIBELLE}
  column 42 30 right "Quantité" dec 2 = {T.N} * 1.5 - -2 / 3
  visible {T.N} <> 0
end
summary
  rule y 1
  text 0 50 y 2 "Total :"
  field 52 30 y 2 = Sum({T.N})
end
pagefooter
  printdate 0 30
  pagenumber 150 40 right
end
"""


def text_seeds():
    deep = 6000
    return {
        'fuzz_formula': {
            'ordinaire.txt': "if {T.B} and not ({T.N} > 2) then Totext({T.N} * 2, 3) & ' u' else left({T.S}, 2)",
            'date.txt': 'Date(2024, 2, 29) > {T.D} or Sum({T.N}) = 0',
            'quotes.txt': '"Quantit\u00e9 " & \'l\'\'atelier\' & "A ""B"""',
            'parentheses_6000.txt': '(' * deep + '1' + ')' * deep,
            'signes_6000.txt': '-' * deep + '1',
            'not_6000.txt': 'not ' * deep + 'True',
            'somme_longue.txt': '+'.join(['1'] * deep),
            'if_imbriques.txt': 'if True then ' * 1000 + '1',
            'conversions.txt': "Date(1e300, -1e300, 1e20) & left('abc', 1e300) & Totext(1, 1e300) & Totext(1, -1e300)",
        },
        'fuzz_template': {
            'ordinaire.rpt': TEMPLATE,
            'nombres.rpt': 'table T\nmargins inf nan 1e300 -0\ndetail\n  field 0 20 dec nan = 1\n  height 1e300\nend\n',
            'formule_profonde.rpt': 'table T\nselection ' + '(' * deep + 'True' + ')' * deep + '\n',
            'formules_en_chaine.rpt': 'table T\n' + ''.join(f'formula F{i} = {{@F{i + 1}}} + 1\n' for i in range(300)) +
                                      'formula F300 = 1\ndetail\n  field 0 20 = {@F0}\nend\n',
        },
        'fuzz_settings': {
            'nolumurn.ini': 'MIRE=ON\nMIRERANK="rank.bmp"\nMIRESELD="seld.bmp"\nDEVCAL=EUR\nSITE = 02\n'
                            'CALENDRIER=1\n\nIGNORE=1\n',
            'calendrier_immense.ini': 'CALENDRIER=1e300\nCALENDRIER=nan\nCALENDRIER=99999\n',
            'guillemets.ini': 'MIRERANK="\nMIRELAX=""\nMIRE=OFF\nSITE=\n',
            'marque_utf8.ini': '\ufeffMIRE=OFF\nSITE=2\n',
        },
        'fuzz_macro': {
            'ordinaire.txt': '{TAB 3}^a%{F4}+(ab){ENTER}~[ImpEcran]{DOWN}',
            'repetitions.txt': '{A 9999}' * 200,
            'parentheses.txt': '(' * deep + 'a' + ')' * deep,
            'accolades.txt': '{{}{}}{+}{^ 2}{% 9999}{~}{(}{)}{F16}{F17}{ 1}',
        },
        'fuzz_numbers': {
            'milliers.txt': '\x02 1 234,50',
            'signe.txt': '\x03- 3,000',
            'exposant.txt': '\x001e308',
            'trop_grand.txt': '\x051e400',
            'vide.txt': '\x01   ',
            'devise.txt': '\x02922337203685477,5807',
        },
        'fuzz_demand_file': {
            'crlf.txt': 'PA                  12.5\r\nPB                  -.25\r\n                    3\r\nPC                  1E-05',
            'lf_et_cr.txt': 'PA                  1\nPB                  2\rPC                  3\r\n',
            'groupes.txt': 'PA                  1,234\r\n',
            'non_finis.txt': 'PA                  nan\r\nPB                  -inf\r\nPC                  1e20\r\n',
            'ligne_longue.txt': 'PA                  7' + 'x' * 20000 + '\n',
            'cp1252.bin': '\xc9t\xe9                 1\r\n\x80                   2\r\n',
            # Saved by an editor in UTF-8 with its byte-order mark.
            'marque_utf8.txt': '\ufeffABCDEFGHIJKLMNOPQR  1\r\n\u00c9T\u00c9                 4\r\n',
        },
        'fuzz_dates': {
            'francaise.txt': '29/02/2024 13:45:00',
            'courte.txt': '1/3/24',
            'canonique.txt': '2024-02-29 23:59:59',
            'grille.txt': '29022024',
            'serie_immense.bin': '\x00\x00\x00\x00\x00\x00\xf0\x7f',
        },
    }


write('fuzz_xls', xls_seeds())
write('fuzz_xlsx', xlsx_seeds())
write('fuzz_counts', {name: content for name, content in {**xls_seeds(), **xlsx_seeds()}.items()
                      if name in ('petit.xls', 'nombre_nan.xls', 'petit.xlsx', 'comptes_hors_limites.xlsx',
                                  'marque_utf8.xlsx')})
for folder, files in text_seeds().items():
    write(folder, {name: content.encode('latin-1' if name.endswith('.bin') else 'utf-8')
                   for name, content in files.items()})
