/*
 * The shadegen library's calls for Python: palettes and files taken from
 * anything with the buffer protocol (bytes, bytearray, memoryview, a NumPy
 * array of uint8), answers as bytes. The library does the work with the
 * GIL released, on copies of the arguments or on buffers held for the
 * call. Its statuses are raised as shadegen.Error (a ValueError) with the
 * library's message and `status`; arguments of the wrong kind or length
 * as TypeError and ValueError.
 */
#define PY_SSIZE_T_CLEAN
#include <Python.h>
#include <string.h>

#include "shadegen.h"

/* Made by the first module init only, since nothing clears it, and reused by later inits;
   raise_status builds its instances. */
static PyObject* shadegen_error; /* shadegen.Error */

/* The formats' names by number, from the header (made by setup.py). */
static const struct {
    int format;
    const char* name;
} format_names[] = {
#include "format_names.h"
};

/* A format number missing from the table gives "unknown", never NULL, so the "s" in read_palette's
   Py_BuildValue always has a string. */
static const char* format_name(int format)
{
    for (size_t i = 0; i < sizeof format_names / sizeof format_names[0]; ++i)
        if (format_names[i].format == format)
            return format_names[i].name;
    return "unknown";
}

/* Raises shadegen.Error for `status`, and returns NULL. */
static PyObject* raise_status(shadegen_status status)
{
    /* The class is called with the message as its one argument, so str() of the error is the
       library's message; if the call fails, its own exception stays set. */
    PyObject* error = PyObject_CallFunction(shadegen_error, "s", shadegen_status_message(status));
    if (error == NULL)
        return NULL;
    PyObject* number = PyLong_FromLong((long)status);
    /* If the number or the attribute fails, that failure's exception is what the caller sees, not
       shadegen.Error. */
    if (number == NULL || PyObject_SetAttrString(error, "status", number) != 0) {
        Py_XDECREF(number);
        Py_DECREF(error);
        return NULL;
    }
    Py_DECREF(number);
    /* PyErr_SetObject takes its own reference to the instance, so the local one is dropped after
       it. */
    PyErr_SetObject(shadegen_error, error);
    Py_DECREF(error);
    return NULL;
}

/*
 * Bytes of `object` through the buffer protocol, one byte an item, in
 * order: the buffer itself where it is contiguous, else a copy. Release
 * with release_bytes.
 */
typedef struct {
    /* Held from a successful hold_bytes until release_bytes; `data` points into it or into `copy`. */
    Py_buffer view;
    const unsigned char* data;
    Py_ssize_t size;
    /* NULL when the buffer is used in place, so freeing it in release_bytes does nothing. */
    unsigned char* copy;
} held_bytes;

/* Returns 0 with `out` filled, or -1 with an exception set and nothing held; the memset keeps
   `copy` NULL for the in-place case. */
static int hold_bytes(PyObject* object, const char* what, held_bytes* out)
{
    memset(out, 0, sizeof *out);
    /* PyBUF_RECORDS_RO takes read-only and strided buffers too, so a sliced memoryview or strided
       array is accepted and copied below. Any failure is replaced by one TypeError naming the
       argument. */
    if (PyObject_GetBuffer(object, &out->view, PyBUF_RECORDS_RO) != 0) {
        PyErr_Clear();
        PyErr_Format(PyExc_TypeError, "%s must be bytes-like (bytes, bytearray, memoryview, an array of uint8), not %s",
                     what, Py_TYPE(object)->tp_name);
        return -1;
    }
    const char* format = out->view.format;
    /* Only one-byte items pass; a NULL format means plain unsigned bytes. A uint16 array has
       itemsize 2 and is refused whatever its length. */
    if (out->view.itemsize != 1 ||
        (format != NULL && strcmp(format, "B") != 0 && strcmp(format, "b") != 0 && strcmp(format, "c") != 0)) {
        PyBuffer_Release(&out->view);
        PyErr_Format(PyExc_TypeError, "%s must be of bytes, one byte an item, not of items of format '%s'", what,
                     format != NULL ? format : "B");
        return -1;
    }
    out->size = out->view.len;
    /* A C-contiguous buffer is read in place, with no copy. */
    if (PyBuffer_IsContiguous(&out->view, 'C')) {
        out->data = out->view.buf;
        return 0;
    }
    /* At least one byte is asked for, so an empty buffer is never taken for a failed allocation. */
    out->copy = PyMem_Malloc(out->size > 0 ? (size_t)out->size : 1);
    /* Either failure frees the copy (PyMem_Free of NULL is allowed) and releases the view;
       PyErr_NoMemory is raised only if PyBuffer_ToContiguous set no error of its own. */
    if (out->copy == NULL || PyBuffer_ToContiguous(out->copy, &out->view, out->size, 'C') != 0) {
        PyMem_Free(out->copy);
        PyBuffer_Release(&out->view);
        if (!PyErr_Occurred())
            PyErr_NoMemory();
        return -1;
    }
    out->data = out->copy;
    return 0;
}

/* For each successful hold_bytes, call it exactly once; `data` is not to be used after it. */
static void release_bytes(held_bytes* held)
{
    PyMem_Free(held->copy);
    PyBuffer_Release(&held->view);
}

/*
 * A palette as the library takes it: 768 bytes, or 3 n bytes padded with
 * zeros; the colours to table (n, or the number given) and the bits.
 */
typedef struct {
    /* Always the whole SHADEGEN_PALETTE_SIZE, zero-padded past the palette given, so the library
       reads a full palette. */
    uint8_t bytes[SHADEGEN_PALETTE_SIZE];
    /* -1 stands for any count below 0 asked for. */
    int colours;
    int bits;
} palette_arguments;

/* Returns 0, or -1 with an exception set. The bytes are copied and the buffer released before
   `colours` is read, so the later errors have nothing to release. */
static int take_palette(PyObject* palette, PyObject* colours, int bits, palette_arguments* out)
{
    held_bytes held;
    if (hold_bytes(palette, "palette", &held) != 0)
        return -1;
    const Py_ssize_t size = held.size;
    /* E.g. 48 bytes gives 16 colours; 0 bytes, 10 bytes (not a multiple of 3) and anything past
       SHADEGEN_PALETTE_SIZE are refused. */
    if (size == 0 || size > SHADEGEN_PALETTE_SIZE || size % 3 != 0) {
        release_bytes(&held);
        PyErr_Format(PyExc_ValueError, "a palette is 768 bytes, or 3 x N bytes for N colours from 1 to 256, not %zd",
                     size);
        return -1;
    }
    memset(out->bytes, 0, sizeof out->bytes);
    memcpy(out->bytes, held.data, (size_t)size);
    release_bytes(&held);
    /* size is at most SHADEGEN_PALETTE_SIZE here, so the int cast cannot overflow. */
    const int held_colours = (int)(size / 3);
    out->colours = held_colours;
    out->bits = bits;
    if (colours != Py_None) {
        const long asked = PyLong_AsLong(colours);
        /* Any conversion failure, overflow included, becomes the same TypeError. */
        if (asked == -1 && PyErr_Occurred()) {
            PyErr_Clear();
            PyErr_SetString(PyExc_TypeError, "colours must be a whole number or None");
            return -1;
        }
        /* Only the upper bound is checked here: with 16 colours held, 20 is refused, 0 passes as 0
           and -5 as -1, so no large negative long is cut down to an int. */
        if (asked > held_colours) {
            PyErr_Format(PyExc_ValueError, "%ld colours asked for, but the palette holds %d", asked, held_colours);
            return -1;
        }
        /* 0 and below are the library's to refuse, with its status. */
        out->colours = asked < 0 ? -1 : (int)asked;
    }
    return 0;
}

/* Shared by table, hue_jumps and mend, so all three take palette, colours and bits alike. */
static char* palette_keywords[] = {"palette", "colours", "bits", NULL};

PyDoc_STRVAR(table_doc, "table(palette, colours=None, bits=8) -> bytes\n\n"
                        "The 65,536-byte shading table of a palette's colours: entry 256 * c + 128 + s is\n"
                        "colour c made s steps lighter (darker for s below 0). palette: 768 bytes, or\n"
                        "3 x N bytes of N colours; colours: how many to table (by default all); bits: 8,\n"
                        "or 6 for a VGA palette's components of 0 to 63. Rows past the colours hold their\n"
                        "own index. The GIL is released while the table is made.");

static PyObject* table(PyObject* self, PyObject* args, PyObject* kwargs)
{
    (void)self;
    PyObject* palette;
    PyObject* colours = Py_None;
    int bits = 8;
    palette_arguments a;
    if (!PyArg_ParseTupleAndKeywords(args, kwargs, "O|Oi:table", palette_keywords, &palette, &colours, &bits) ||
        take_palette(palette, colours, bits, &a) != 0)
        return NULL;
    /* Made before the GIL is released so the library writes straight into its storage; it is
       dropped on a failing status. */
    PyObject* out = PyBytes_FromStringAndSize(NULL, SHADEGEN_TABLE_SIZE);
    if (out == NULL)
        return NULL;
    shadegen_status status;
    /* Between these macros only the local copy `a` and the new bytes' storage are touched, no
       Python API. */
    Py_BEGIN_ALLOW_THREADS
    status = shadegen_table_n(a.bytes, a.colours, a.bits, (uint8_t*)PyBytes_AS_STRING(out));
    Py_END_ALLOW_THREADS
    if (status != SHADEGEN_OK) {
        Py_DECREF(out);
        return raise_status(status);
    }
    return out;
}

PyDoc_STRVAR(read_palette_doc, "_read_palette(data, index) -> (format, colours, palette, six_bit)\n\n"
                               "The palette numbered index (from 0) of a palette file or image in memory.");

/* describe runs first and read_nth only if it succeeded; info.six_bit from describe goes into the
   result. The buffer is released after the GIL is taken back. */
static PyObject* read_palette(PyObject* self, PyObject* args)
{
    (void)self;
    PyObject* file;
    int index = 0;
    if (!PyArg_ParseTuple(args, "Oi:_read_palette", &file, &index))
        return NULL;
    held_bytes held;
    if (hold_bytes(file, "file", &held) != 0)
        return NULL;
    shadegen_palette_file_info info;
    shadegen_palette_file palette;
    shadegen_status status;
    Py_BEGIN_ALLOW_THREADS
    status = shadegen_palette_file_describe(held.data, (size_t)held.size, &info);
    if (status == SHADEGEN_OK)
        status = shadegen_palette_file_read_nth(held.data, (size_t)held.size, index, &palette);
    Py_END_ALLOW_THREADS
    release_bytes(&held);
    if (status != SHADEGEN_OK)
        return raise_status(status);
    /* The palette comes back as all SHADEGEN_PALETTE_SIZE bytes whatever its colour count; "O"
       takes a new reference to Py_True or Py_False. */
    return Py_BuildValue("(siy#O)", format_name(palette.format), palette.colours, (const char*)palette.palette,
                         (Py_ssize_t)SHADEGEN_PALETTE_SIZE, info.six_bit ? Py_True : Py_False);
}

PyDoc_STRVAR(hue_jumps_doc, "hue_jumps(palette, colours=None, bits=8) -> (lighter, darker)\n\n"
                            "The palette doctor's finding: for each colour, a byte that is 1 where its lighter\n"
                            "(darker) step turns its hue into another (both colours of a chroma of at least\n"
                            "0.04 in OKLab, their hues more than 60 degrees apart), 0 elsewhere.");

static PyObject* hue_jumps(PyObject* self, PyObject* args, PyObject* kwargs)
{
    (void)self;
    PyObject* palette;
    PyObject* colours = Py_None;
    int bits = 8;
    palette_arguments a;
    if (!PyArg_ParseTupleAndKeywords(args, kwargs, "O|Oi:hue_jumps", palette_keywords, &palette, &colours, &bits) ||
        take_palette(palette, colours, bits, &a) != 0)
        return NULL;
    uint8_t lighter[256], darker[256];
    shadegen_status status;
    Py_BEGIN_ALLOW_THREADS
    status = shadegen_hue_jumps_n(a.bytes, a.colours, a.bits, lighter, darker);
    Py_END_ALLOW_THREADS
    if (status != SHADEGEN_OK)
        return raise_status(status);
    /* The library fills 256-byte arrays; each result is cut to the first a.colours bytes. */
    return Py_BuildValue("(y#y#)", (const char*)lighter, (Py_ssize_t)a.colours, (const char*)darker,
                         (Py_ssize_t)a.colours);
}

PyDoc_STRVAR(mend_doc, "mend(palette, colours=None, bits=8) -> (palette, colours)\n\n"
                       "The palette mended: 768 bytes, its own colours first, then colours added (never\n"
                       "past 256) that leave as few hue jumps as a search finds; and how many colours it\n"
                       "then has. A palette without hue jumps comes back as it was.");

static PyObject* mend(PyObject* self, PyObject* args, PyObject* kwargs)
{
    (void)self;
    PyObject* palette;
    PyObject* colours = Py_None;
    int bits = 8;
    palette_arguments a;
    if (!PyArg_ParseTupleAndKeywords(args, kwargs, "O|Oi:mend", palette_keywords, &palette, &colours, &bits) ||
        take_palette(palette, colours, bits, &a) != 0)
        return NULL;
    uint8_t mended[SHADEGEN_PALETTE_SIZE];
    int count = 0;
    shadegen_status status;
    Py_BEGIN_ALLOW_THREADS
    status = shadegen_mend_n(a.bytes, a.colours, a.bits, mended, &count);
    Py_END_ALLOW_THREADS
    if (status != SHADEGEN_OK)
        return raise_status(status);
    /* The mended palette is returned whole, with the count the library set. */
    return Py_BuildValue("(y#i)", (const char*)mended, (Py_ssize_t)SHADEGEN_PALETTE_SIZE, count);
}

/* The keyword functions take three arguments, so they are cast through void (*)(void) to
   PyCFunction; _read_palette takes positional arguments only. */
static PyMethodDef methods[] = {
    {"table", (PyCFunction)(void (*)(void))table, METH_VARARGS | METH_KEYWORDS, table_doc},
    {"_read_palette", read_palette, METH_VARARGS, read_palette_doc},
    {"hue_jumps", (PyCFunction)(void (*)(void))hue_jumps, METH_VARARGS | METH_KEYWORDS, hue_jumps_doc},
    {"mend", (PyCFunction)(void (*)(void))mend, METH_VARARGS | METH_KEYWORDS, mend_doc},
    {NULL, NULL, 0, NULL},
};

/* Size -1: the module's state is in file statics, not in the module object. */
static struct PyModuleDef module = {
    PyModuleDef_HEAD_INIT,
    "shadegen._shadegen",
    "The shadegen library's calls; use them from shadegen.",
    -1,
    methods,
    NULL,
    NULL,
    NULL,
    NULL,
};

PyMODINIT_FUNC PyInit__shadegen(void)
{
    PyObject* m = PyModule_Create(&module);
    if (m == NULL)
        return NULL;
    /* This file keeps its reference to the class; the module gets one of its own. */
    if (shadegen_error == NULL)
        shadegen_error = PyErr_NewExceptionWithDoc(
            "shadegen.Error",
            "What the library refuses: a file in none of the formats, a palette it cannot use. status is the\n"
            "library's status (SHADEGEN_ERR_* in shadegen.h), and the message its own.",
            PyExc_ValueError, NULL);
    /* Creating the class failed; the module is dropped and the exception left set. */
    if (shadegen_error == NULL) {
        Py_DECREF(m);
        return NULL;
    }
    /* PyModule_AddObject steals a reference only on success, so one is added for it and dropped by
       hand on failure. */
    Py_INCREF(shadegen_error);
    if (PyModule_AddObject(m, "Error", shadegen_error) != 0) {
        Py_DECREF(shadegen_error);
        Py_DECREF(m);
        return NULL;
    }
    /* On failure the module is dropped, and the Error reference it holds goes with it. */
    if (PyModule_AddIntConstant(m, "MAX_FILE_SIZE", SHADEGEN_MAX_FILE_SIZE) != 0 ||
        PyModule_AddStringConstant(m, "LIBRARY_VERSION", shadegen_version_string()) != 0) {
        Py_DECREF(m);
        return NULL;
    }
    return m;
}
