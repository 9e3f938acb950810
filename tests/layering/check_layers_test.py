#!/usr/bin/env python3
"""The layering check finds each kind of fault in a small tree of its own."""
import pathlib
import tempfile
import unittest

from check_layers import faults

# (file, its text, the fault expected or None for an allowed include)
CASES = [
    ("core/a.cpp", '#include "http/b.h"\n', None),
    ("ui/shell/a.cpp", '#include "ui/batch/b.h"\n#include "tracking/c.h"\n', None),
    ("ui/batch/a.cpp", '#include "ui/batch/b.h"\n#include "ui/lists/c.h"\n', None),
    ("app/main.cpp", "#include <QApplication>\n", None),
    ("http/a.cpp", '#include "core/b.h"\n', "http reaches up to core"),
    ("store/a.cpp", '#include "sheets/b.h"\n', "store reaches across to sheets"),
    ("sheets/a.cpp", '#include "files/b.h"\n#include "text/c.h"\n', None),
    ("files/a.cpp", '#include "text/b.h"\n', "files reaches across to text"),
    ("batch/a.cpp", '#include "ui/common/b.h"\n', "batch reaches up to ui/common"),
    ("ui/common/a.cpp", '#include "ui/desktop/b.h"\n', "ui/common reaches up to ui/desktop"),
    ("ui/lists/a.h", '#include "ui/batch/b.h"\n', "ui/lists reaches up to ui/batch"),
    ("ui/watch/a.cpp", '#  include "ui/batch/b.h"\n', "ui/watch reaches across to ui/batch"),
    ("ui/query/a.cpp", '#include "ui/shell/b.h"\n', "ui/query reaches up to ui/shell"),
    ("ui/stats/a.cpp", '#include "ui/lists/b.h"\n#include <QChartView>\n', None),
    ("ui/stats/a.cpp", '#include "ui/watch/b.h"\n', "ui/stats reaches across to ui/watch"),
    ("ui/batch/a.cpp", '#include "ui/stats/b.h"\n', "ui/batch reaches across to ui/stats"),
    ("store/a.cpp", "#include <QString>\n", "store includes Qt <QString>"),
    ("tracking/a.cpp", '#include "batch/b.h"\n#include <QString>\n', None),
    ("tracking/a.cpp", "#include <QtCore/qnamespace.h>\n", None),
    ("tracking/a.cpp", '#include "ui/common/b.h"\n', "tracking reaches up to ui/common"),
    ("tracking/a.cpp", "#include <QColor>\n", "<QColor>, which is not Qt Core"),
    ("tracking/a.cpp", "#include <QtGui/QColor>\n", "<QtGui/QColor>, which is not Qt Core"),
    ("batch/a.cpp", '#include "tracking/b.h"\n', "batch reaches up to tracking"),
    ("cli/a.cpp", '#include "tracking/b.h"\n#include "cli/c.h"\n#include <QString>\n', None),
    ("app/a.cpp", '#include "ui/shell/b.h"\n#include "tracking/c.h"\n', None),
    # The front ends stop at tracking: one case for each of them.
    ("ui/shell/a.cpp", '#include "store/c.h"\n', "the front end ui/shell reaches past tracking to store"),
    ("ui/widgets/a.h", '#include "batch/c.h"\n', "the front end ui/widgets reaches past tracking to batch"),
    ("ui/common/a.cpp", '#include "text/c.h"\n', "the front end ui/common reaches past tracking to text"),
    ("ui/lists/a.cpp", '#include "sheets/c.h"\n', "the front end ui/lists reaches past tracking to sheets"),
    ("ui/query/a.h", '#include "core/c.h"\n', "the front end ui/query reaches past tracking to core"),
    ("cli/a.cpp", '#include "http/c.h"\n', "the front end cli reaches past tracking to http"),
    ("app/main.cpp", '#include "store/c.h"\n', "the front end app reaches past tracking to store"),
    ("cli/a.cpp", '#include "ui/common/b.h"\n', "cli reaches across to ui/common"),
    ("cli/a.cpp", "#include <QGuiApplication>\n", "<QGuiApplication>, which is not Qt Core"),
    ("ui/shell/a.cpp", '#include "cli/b.h"\n', "ui/shell reaches into the program cli"),
    ("app/a.cpp", '#include "cli/b.h"\n', "app reaches into the program cli"),
    ("ui/a.cpp", "", "not in any layer folder"),
    ("ui/batch/a.cpp", '#include "ui/b.h"\n', "outside every layer"),
]


class CheckLayersTest(unittest.TestCase):
    def test_each_case(self):
        for name, text, expected in CASES:
            with self.subTest(file=name, text=text), tempfile.TemporaryDirectory() as folder:
                path = pathlib.Path(folder, "src", name)
                path.parent.mkdir(parents=True)
                path.write_text(text, encoding="utf-8")
                # A stand-in for Qt Core's headers.
                core = pathlib.Path(folder, "QtCore")
                core.mkdir()
                for header in ("QString", "qnamespace.h"):
                    (core / header).write_text("", encoding="utf-8")
                found = faults(pathlib.Path(folder, "src"), [core])
                if expected is None:
                    self.assertEqual(found, [])
                else:
                    self.assertEqual(len(found), 1, found)
                    self.assertIn(expected, found[0])


if __name__ == "__main__":
    unittest.main()
