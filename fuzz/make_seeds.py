#!/usr/bin/env python3
"""Writes the fuzz targets' seed inputs, taken from the sample data.

    python3 fuzz/make_seeds.py OUTPUT_DIR

makes OUTPUT_DIR/<target>/<seed> for every target of fuzz/CMakeLists.txt, from
the sample installation (examples/suite), the end-to-end cases and the masks
the converters use. Each target's input layout is described at the top of its
source file (a leading control byte, then the bytes it reads).
"""

import glob
import os
import struct
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SUITE = os.path.join(ROOT, "examples", "suite")


def data(*parts):
    with open(os.path.join(ROOT, *parts), "rb") as f:
        return f.read()


def lines(blob):
    return [line for line in blob.replace(b"\r\n", b"\n").split(b"\n") if line]


def head(blob, count):
    return b"".join(line + b"\r\n" for line in lines(blob)[:count])


def seeds():
    obscodes = data("examples", "suite", "CFG", "OBSCODES.DIS")
    leapsecs = data("examples", "suite", "CFG", "LEAPSECS.DAT")
    dut1 = data("examples", "suite", "CFG", "DUT1.DAT")
    neo = data("examples", "suite", "USERDATA", "433-small.neo")
    flyby = data("examples", "suite", "USERDATA", "trackstar-flyby.txt")
    edge = data("examples", "suite", "USERDATA", "trackstar-edge.txt")
    case_neos = sorted(glob.glob(os.path.join(ROOT, "obsconvt", "cases", "*", "setup", "**",
                                              "*.neo"), recursive=True))
    case_texts = sorted(glob.glob(os.path.join(ROOT, "stvconv", "cases", "*", "setup", "*.txt")))

    numbers = [b"2451179.5", b"  -0.5", b"1.5D+03", b"1.5e3", b"12.5.3", b"abc", b"1E400",
               b"7%", b"1.5&", b"12@", b"-6778.1370", b"9999999999999999999",
               b"1.7976931348623157E308", b"4.9E-324", b"- 1 2 . 5 e - 3", b"1.5E", b".5#"]
    numbers += [field.strip() for line in lines(obscodes)[:20] for field in line.split(b",")]
    yield "numeric_value_fuzz", {f"n{i}": n for i, n in enumerate(numbers)}

    texts = {"leapsecs": leapsecs, "dut1": head(dut1, 30), "obscodes": head(obscodes, 40),
             "edge": edge, "quoted": b'"A,B", 1 2\r\n  RFO  ,\r\n\r\n2451179.5,,0.123\r\n',
             "ctrlz": b"one\r\ntwo\x1athree\r\n", "lone": b"a\nb\rc\r\n\r\x00d"}
    yield "input_file_fuzz", {f"{name}{plan}": bytes([plan]) + blob
                              for name, blob in texts.items() for plan in (0, 1)}

    masks = [b"########.###### ", b"###.####### ", b"+##.###### ", b"###.## ",
             b"##.###### ##.###### ###.#####", b"####.######### ", b" ##.#### ",
             b" ##.##### ##.##### ###.####", b"###### ########.###### ", b" ###.###",
             b"#######.######## #.########## #.########## #.##########", b"#.##"]
    values = [2451234.5, -2451234.5, 5.5, -45.25, -0.5, 1234.5, -0.001234567, 0.0421, -1.5,
              9.996, 0.9999999999999999, 1e-16, 123450.0, 0.0]
    yield "number_text_fuzz", {f"m{i}v{j}": mask + struct.pack("<d", value)
                               for i, mask in enumerate(masks) for j, value in enumerate(values)
                               if (i + j) % 3 == 0}

    yield "observatory_table_fuzz", {"head": head(obscodes, 60), "tail": b"".join(
        line + b"\r\n" for line in lines(obscodes)[-30:]), "quoted": b'"500", 0, 0, 0\r\n'
        b'  ABC  , 1 ,2, 3\r\n500,1,2,3\r\n'}

    yield "time_scale_table_fuzz", {"leapsecs": b"\x01" + leapsecs, "dut1": b"\x00" + head(dut1, 40)}

    observation_lines = lines(neo)[7:] + [line for path in case_neos for line in lines(
        open(path, "rb").read())[7:]]
    yield "observation_line_fuzz", {f"line{i}": bytes([i % 2]) + line
                                    for i, line in enumerate(observation_lines[::4])}

    vector_lines = lines(edge) + lines(flyby)[:10]
    yield "state_vector_line_fuzz", {f"line{i}": bytes([i % 13]) + line
                                     for i, line in enumerate(vector_lines)}

    tables = {name: data("tests", "testdata", "formats", "vectors", name) for name in
              ("horizons-earth-ssb-2018.csv", "horizons-layout-flyby-synthetic.csv",
               "horizons-layout-flyby-synthetic.txt")}
    tables.update({name: data("stvconv", "testdata", name) for name in
                   ("horizons-flyby-ecliptic-au.csv", "horizons-flyby-ecliptic-km-d.txt")})
    # The real table centred on the Earth, so that its epochs are read too.
    tables["earth-centred.csv"] = tables["horizons-earth-ssb-2018.csv"].replace(
        b"Solar System Barycenter (0)", b"Earth (399)                ")
    yield "horizons_table_fuzz", tables

    runs = {"edge": edge, "flyby": head(flyby, 12)}
    runs.update(tables)
    runs.update({os.path.basename(os.path.dirname(os.path.dirname(path))) + "-" +
                 os.path.basename(path): open(path, "rb").read() for path in case_texts})
    yield "stvconv_run_fuzz", {f"{name}{fault}": bytes([fault, 1, fault * 7]) + blob
                               for name, blob in runs.items() for fault in (0, 1, 2)}

    foreign = {0: ["obs80/433-obs80-extract.txt", "obs80/a4179-radar-extract.obs80.txt",
                   "edge/edge-obs80.txt"],
               1: ["ades/2023MQ5.psv", "ades/433-extract-with-residuals.psv",
                   "ades/a4179-radar-extract.psv", "edge/edge.psv"],
               2: ["ades/2023MQ5.xml", "ades/433-extract-with-residuals.xml", "edge/edge.xml"],
               3: ["ades/433-jplradar-api.json", "edge/edge-jplradar.json"]}
    yield "foreign_file_fuzz", {
        f"{kind}-{os.path.basename(path)}-{control}": bytes([kind | control]) + data(
            "tests", "testdata", "formats", *path.split("/"))
        for kind, paths in foreign.items() for path in paths for control in (4, 8, 0x1c)}

    neos = {"small": neo}
    neos.update({f"case{i}": open(path, "rb").read() for i, path in enumerate(case_neos)})
    yield "obsconvt_run_fuzz", {f"{name}{control}": bytes([control, 2, 3]) + blob
                                for name, blob in neos.items() for control in (1, 6, 11)}


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    for target, files in seeds():
        folder = os.path.join(sys.argv[1], target)
        os.makedirs(folder, exist_ok=True)
        for name, blob in files.items():
            with open(os.path.join(folder, name), "wb") as f:
                f.write(blob)


if __name__ == "__main__":
    main()
