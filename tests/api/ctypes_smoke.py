"""libvyn through ctypes, as a Python host uses it: usage ctypes_smoke.py LIBRARY LAG_MODEL.

Runs the lag test model (input u, outputs y_lag, u_lag, ...) through a transient with u = 1 and
checks y against the lag's exact solution."""
import ctypes as C, math, os, shutil, sys, tempfile

folder = tempfile.TemporaryDirectory()  # the run saves: it works on a copy
os.environ["XDG_RUNTIME_DIR"] = folder.name  # no desktop program listens there
lib = C.CDLL(sys.argv[1])
for name in ("LoadModelAnsi ModelLoaded ConfigureModel CalculateDesignPoint CalculateSteadyStatePoint "
             "GetInputControlParameterArraySize GetOutputDataParameterArraySize InitTransient "
             "RunTransientStep SetInputControlArray GetOutputDataArray GetStStTableSize GetStStTable "
             "SaveModel CloseModel FreeAll").split():
    getattr(lib, name).restype = C.c_uint8  # one-byte booleans
model = os.path.join(folder.name, "lag.vyntest")
shutil.copy(sys.argv[2], model)


class Block(C.Structure):  # an array block: reference count -1, length, the doubles
    def __init__(self, n):
        self.ref, self.n = -1, n
    _fields_ = [("ref", C.c_int32), ("n", C.c_int32), ("v", C.c_double * 8)]

    def values(self):
        return C.cast(C.addressof(self) + 8, C.POINTER(C.c_double))


n_in, n_out, lines, width = (C.c_int32() for _ in range(4))
assert lib.LoadModelAnsi(model.encode(), 0, 0) == 1 and lib.ModelLoaded(0, 1) == 1
assert lib.ConfigureModel() == 1 and lib.CalculateDesignPoint(1, 1, 1) == 1
assert lib.CalculateSteadyStatePoint(0, 1) == 1
assert lib.GetInputControlParameterArraySize(C.byref(n_in)) == 1
assert lib.GetOutputDataParameterArraySize(C.byref(n_out)) == 1
lib.InitTransient.argtypes = [C.c_uint8] * 3 + [C.c_double] * 2
lib.RunTransientStep.argtypes = [C.c_uint8, C.c_double, C.c_double]
assert lib.InitTransient(0, 0, 0, 0.0, 0.1) == 1
inputs, outputs = Block(n_in.value), Block(n_out.value)
inputs.values()[0] = 1.0
for k in range(10):
    assert lib.SetInputControlArray(inputs.values()) == 1
    assert lib.RunTransientStep(0, 0.1 * k, 0.1) == 1
    assert lib.GetOutputDataArray(outputs.values()) == 1
a = 0.5 / 0.1 * (1 - math.exp(-0.1 / 0.5))  # the lag (tau 0.5 s) after the step to u = 1
assert abs(outputs.values()[0] - (1 - a * math.exp(-0.9 / 0.5))) < 1e-12, outputs.values()[0]
assert lib.GetStStTableSize(C.byref(lines), C.byref(width)) == 1
buffers = [C.create_string_buffer(width.value) for _ in range(lines.value)]
assert lib.GetStStTable((C.c_char_p * lines.value)(*map(C.addressof, buffers)), lines, width) == 1
assert b"OUTPUT TABLE" in buffers[0].value
assert lib.SaveModel(0) == 1 and lib.CloseModel(1) == 1 and lib.ModelLoaded(0, 0) == 0
assert lib.FreeAll() == 1 and lib.FreeAll() == 1
assert "libQt" not in open("/proc/self/maps").read()
print("libvyn ctypes smoke test passed")
