// cnp._cnp: the compiled half of the Python module `cnp`. Per-value calls
// take one str or bytes; column calls walk a whole list, tuple or numpy
// array in one call, so that a million values cross from Python once.
// Every rule comes from libcnp through libcnp_calls.h; a decoded text is the
// library's own model, written as it is.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "libcnp_calls.h"

namespace py = pybind11;

namespace {

// The bytes of a str (UTF-8) or bytes value. A str with lone surrogates,
// as os.fsdecode makes of undecodable bytes, gives those bytes back.
class TextOf {
public:
    // False for a value that is neither str nor bytes.
    bool read(PyObject* value)
    {
        if (PyUnicode_Check(value)) {
            Py_ssize_t size = 0;
            if (const char* data = PyUnicode_AsUTF8AndSize(value, &size)) {
                text = std::string_view(data, static_cast<std::size_t>(size));
                return true;
            }
            PyErr_Clear();
            return readWithSurrogates(value);
        }
        if (PyBytes_Check(value)) {
            text = std::string_view(PyBytes_AS_STRING(value), static_cast<std::size_t>(PyBytes_GET_SIZE(value)));
            return true;
        }
        return false;
    }

    std::string_view text;

private:
    bool readWithSurrogates(PyObject* value)
    {
        PyObject* bytes = PyUnicode_AsEncodedString(value, "utf-8", "surrogateescape");
        if (!bytes) {
            PyErr_Clear();
            bytes = PyUnicode_AsEncodedString(value, "utf-8", "surrogatepass");
        }
        if (!bytes)
            throw py::error_already_set();
        owned = py::reinterpret_steal<py::object>(bytes);
        text = std::string_view(PyBytes_AS_STRING(bytes), static_cast<std::size_t>(PyBytes_GET_SIZE(bytes)));
        return true;
    }

    py::object owned;
};

std::string typeName(PyObject* value)
{
    return Py_TYPE(value)->tp_name;
}

// The text of a per-value argument: a str or bytes, else TypeError naming
// the argument and the type it got.
std::string_view textArgument(TextOf& reader, py::handle value, const char* name)
{
    if (!reader.read(value.ptr()))
        throw py::type_error(std::string(name) + ": expected str or bytes, got " + typeName(value.ptr()));
    return reader.text;
}

// Walks a column: a list, a tuple or a one-dimensional numpy array of str
// ('U', in either byte order), bytes ('S') or objects ('O'). Calls
// visit(i, text) for a text and missing(i) for None, a NaN of any float
// width (Python's, numpy's float16 to longdouble) or one of the given
// markers (pandas' NA and NaT); anything else is a TypeError naming its
// position.
class Column {
public:
    Column(py::handle values, py::tuple markers) : values(values), markers(std::move(markers)) {}

    template <typename Visit, typename Missing>
    std::size_t walk(Visit&& visit, Missing&& missing)
    {
        if (py::isinstance<py::array>(values))
            return walkArray(py::reinterpret_borrow<py::array>(values), visit, missing);
        if (PyList_Check(values.ptr()) || PyTuple_Check(values.ptr())) {
            PyObject** items = PySequence_Fast_ITEMS(values.ptr());
            const auto size = static_cast<std::size_t>(PySequence_Fast_GET_SIZE(values.ptr()));
            walkObjects(items, size, visit, missing);
            return size;
        }
        throw py::type_error("values: expected a list, a tuple, a numpy array or a pandas Series, got " +
                             typeName(values.ptr()));
    }

    std::size_t size() const
    {
        if (py::isinstance<py::array>(values))
            return static_cast<std::size_t>(py::reinterpret_borrow<py::array>(values).size());
        return static_cast<std::size_t>(PySequence_Fast_GET_SIZE(values.ptr()));
    }

    static void requireColumn(py::handle values)
    {
        if (py::isinstance<py::array>(values)) {
            const auto array = py::reinterpret_borrow<py::array>(values);
            const char kind = array.dtype().kind();
            if (array.ndim() != 1)
                throw py::value_error("values: expected one dimension, got " + std::to_string(array.ndim()));
            if (kind != 'U' && kind != 'S' && kind != 'O')
                throw py::type_error(std::string("values: expected an array of str, bytes or objects, got dtype ") +
                                     py::str(array.dtype()).cast<std::string>());
            return;
        }
        if (!PyList_Check(values.ptr()) && !PyTuple_Check(values.ptr()))
            throw py::type_error("values: expected a list, a tuple, a numpy array or a pandas Series, got " +
                                 typeName(values.ptr()));
    }

private:
    bool isMissing(PyObject* value) const
    {
        if (value == Py_None)
            return true;
        if (PyFloat_Check(value))
            return std::isnan(PyFloat_AS_DOUBLE(value));
        for (py::handle marker : markers)
            if (marker.ptr() == value)
                return true;
        return isNumpyNan(value);
    }

    // numpy's float64 is a Python float; its other widths are not.
    static bool isNumpyNan(PyObject* value)
    {
        static const py::handle floating = py::object(py::module_::import("numpy").attr("floating")).release();
        const int isFloating = PyObject_IsInstance(value, floating.ptr());
        if (isFloating < 0)
            throw py::error_already_set();
        if (isFloating == 0)
            return false;
        const double number = PyFloat_AsDouble(value);
        if (number == -1.0 && PyErr_Occurred())
            throw py::error_already_set();
        return std::isnan(number);
    }

    template <typename Visit, typename Missing>
    void walkObjects(PyObject* const* items, std::size_t size, Visit& visit, Missing& missing)
    {
        TextOf reader;
        for (std::size_t i = 0; i < size; ++i) {
            PyObject* value = items[i];
            if (reader.read(value))
                visit(i, reader.text);
            else if (isMissing(value))
                missing(i);
            else
                throw py::type_error("values[" + std::to_string(i) + "]: expected str or bytes, got " +
                                     typeName(value));
        }
    }

    template <typename Visit, typename Missing>
    std::size_t walkArray(py::array array, Visit& visit, Missing& missing)
    {
        array = py::array::ensure(array, py::array::c_style);
        const auto size = static_cast<std::size_t>(array.size());
        const char kind = array.dtype().kind();
        const auto width = static_cast<std::size_t>(array.itemsize());
        const char* data = static_cast<const char*>(array.data());
        if (kind == 'O')
            walkObjects(reinterpret_cast<PyObject* const*>(data), size, visit, missing);
        else if (kind == 'S')
            for (std::size_t i = 0; i < size; ++i)
                visit(i, withoutTrailingNuls(std::string_view(data + i * width, width)));
        else if (array.dtype().attr("isnative").cast<bool>())
            walkCodePoints<false>(data, size, width / 4, visit);
        else
            walkCodePoints<true>(data, size, width / 4, visit);
        return size;
    }

    static std::string_view withoutTrailingNuls(std::string_view text)
    {
        while (!text.empty() && text.back() == '\0')
            text.remove_suffix(1);
        return text;
    }

    // numpy's str arrays hold UCS-4 code points, NUL-padded to a fixed width,
    // in the byte order of their dtype ('>U13' on this machine is
    // swapped). Each becomes the bytes TextOf reads of the same str.
    template <bool swapped, typename Visit>
    static void walkCodePoints(const char* data, std::size_t size, std::size_t width, Visit& visit)
    {
        std::string utf8;
        for (std::size_t i = 0; i < size; ++i) {
            const char* item = data + i * width * 4;
            std::size_t length = width;
            while (length > 0 && codePointAt<swapped>(item, length - 1) == 0)
                --length;
            utf8.clear();
            bool surrogates = false;
            for (std::size_t k = 0; k < length; ++k) {
                const std::uint32_t point = codePointAt<swapped>(item, k);
                if (point < 0x80) {
                    utf8 += static_cast<char>(point);
                    continue;
                }
                if (point > 0x10FFFF)
                    throw py::value_error("values[" + std::to_string(i) + "]: " + codePointName(point) +
                                          " is not a Unicode character");
                surrogates = surrogates || isSurrogate(point);
                appendUtf8(utf8, point);
            }
            if (surrogates && surrogatesAreEscapedBytes<swapped>(item, length))
                writeEscapedBytes<swapped>(utf8, item, length);
            visit(i, std::string_view(utf8));
        }
    }

    template <bool swapped>
    static std::uint32_t codePointAt(const char* item, std::size_t k)
    {
        std::uint32_t point;
        std::memcpy(&point, item + k * 4, 4);
        return swapped ? __builtin_bswap32(point) : point;
    }

    static std::string codePointName(std::uint32_t point)
    {
        char name[16];
        std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(point));
        return name;
    }

    static bool isSurrogate(std::uint32_t point) { return point >= 0xD800 && point <= 0xDFFF; }

    // Whether every surrogate of the str is one that os.fsdecode makes of an
    // undecodable byte (U+DC80 to U+DCFF): then they stand for those bytes,
    // as TextOf reads them (surrogateescape); else every surrogate is
    // written as it is (surrogatepass), as appendUtf8 does.
    template <bool swapped>
    static bool surrogatesAreEscapedBytes(const char* item, std::size_t length)
    {
        for (std::size_t k = 0; k < length; ++k) {
            const std::uint32_t point = codePointAt<swapped>(item, k);
            if (isSurrogate(point) && (point < 0xDC80 || point > 0xDCFF))
                return false;
        }
        return true;
    }

    template <bool swapped>
    static void writeEscapedBytes(std::string& out, const char* item, std::size_t length)
    {
        out.clear();
        for (std::size_t k = 0; k < length; ++k) {
            const std::uint32_t point = codePointAt<swapped>(item, k);
            if (isSurrogate(point))
                out += static_cast<char>(point - 0xDC00);
            else
                appendUtf8(out, point);
        }
    }

    static void appendUtf8(std::string& out, std::uint32_t point)
    {
        if (point < 0x80) {
            out += static_cast<char>(point);
        } else if (point < 0x800) {
            out += static_cast<char>(0xC0 | (point >> 6));
            out += static_cast<char>(0x80 | (point & 0x3F));
        } else if (point < 0x10000) {
            out += static_cast<char>(0xE0 | (point >> 12));
            out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (point & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (point >> 18));
            out += static_cast<char>(0x80 | ((point >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (point & 0x3F));
        }
    }

    py::handle values;
    py::tuple markers;
};

py::object reasonOf(std::string_view text)
{
    const std::string reason = cnp_python::reason(text);
    if (reason.empty())
        return py::none();
    return py::str(reason);
}

template <typename Value>
py::object optional(const std::optional<Value>& value)
{
    return value ? py::cast(*value) : py::none();
}

py::object checkOf(py::handle value)
{
    TextOf reader;
    const cnp_python::Verdict verdict = cnp_python::judge(textArgument(reader, value, "cnp"));
    if (verdict.fault == 0)
        return py::none();
    return py::make_tuple(cnp_python::faultNames()[verdict.fault], verdict.length, optional(verdict.position),
                          optional(verdict.year), optional(verdict.month), optional(verdict.day),
                          optional(verdict.controlDigit), optional(verdict.expectedControlDigit));
}

py::object countyNameOrNone(int code)
{
    const std::optional<std::string_view> name = cnp_python::countyName(code);
    return name ? py::object(py::str(name->data(), name->size())) : py::object(py::none());
}

// The fields of decode as a tuple, in the order of cnp.Decoded: the
// library's fields as they are, every one None for a text that is not 13
// digits.
py::tuple decodeOne(py::handle value)
{
    TextOf reader;
    const std::string_view text = textArgument(reader, value, "cnp");
    const cnp::Decoded decoded = cnp_python::decode(text);
    const py::object none = py::none();
    if (!decoded.fields)
        return py::make_tuple(decoded.valid(), reasonOf(text), none, none, none, none, none, none, none, none,
                              none, none);
    const cnp::Fields& fields = *decoded.fields;
    const py::object sex = fields.sex ? py::str(*fields.sex == cnp::Sex::male ? "M" : "F") : none;
    const cnp::Date* birth = fields.birthDate ? &*fields.birthDate : nullptr;
    const py::object date = birth ? py::make_tuple(birth->year, birth->month, birth->day) : none;
    return py::make_tuple(decoded.valid(), reasonOf(text), sex, date, optional(fields.year), optional(fields.month),
                          optional(fields.day), fields.countyCode, countyNameOrNone(fields.countyCode),
                          fields.registryNumber, fields.controlDigit, fields.yearOfCentury);
}

py::array_t<bool> isValidMany(py::handle values, py::tuple markers)
{
    Column::requireColumn(values);
    Column column(values, std::move(markers));
    py::array_t<bool> verdicts(static_cast<py::ssize_t>(column.size()));
    bool* out = verdicts.mutable_data();
    column.walk([out](std::size_t i, std::string_view text) { out[i] = cnp_python::isValid(text); },
                [out](std::size_t i) { out[i] = false; });
    return verdicts;
}

// The columns of one decode_many call, carved out of one numpy array: each
// column is a view of it. Fresh memory costs a page fault per page on its
// first write, and numpy asks the kernel for huge pages only for arrays of
// 4 MiB and more, so thirteen columns of a million flags or 16-bit numbers
// made one by one would be faulted in 4 KiB at a time, thousands of faults
// a call. One block of them all is faulted mostly in huge pages. Every
// column keeps the whole block alive.
class ColumnBlock {
public:
    // Room for `columns` columns of `rows` values whose sizes add up to
    // bytesPerRow, each aligned for its type.
    ColumnBlock(std::size_t rows, std::size_t bytesPerRow, std::size_t columns)
        : rows(rows), capacity(rows * bytesPerRow + columns * alignof(std::max_align_t)),
          block(static_cast<py::ssize_t>(capacity)), start(block.mutable_data())
    {
    }

    // The next column of `rows` values, aligned for its type.
    template <typename Value>
    py::array_t<Value> take()
    {
        const std::size_t at = (used + alignof(Value) - 1) / alignof(Value) * alignof(Value);
        if (at + rows * sizeof(Value) > capacity)
            throw std::logic_error("decode_many: more columns taken than its block holds");
        used = at + rows * sizeof(Value);
        return py::array_t<Value>(static_cast<py::ssize_t>(rows), reinterpret_cast<Value*>(start + at), block);
    }

private:
    std::size_t rows;
    std::size_t capacity;
    py::array_t<std::uint8_t> block;
    std::uint8_t* start;
    std::size_t used = 0;
};

template <typename Value>
struct Plain {
    explicit Plain(ColumnBlock& block) : array(block.take<Value>()), at(array.mutable_data()) {}
    py::array_t<Value> array;
    Value* at;
};

// A nullable 16-bit column: values and the mask pandas' IntegerArray takes
// (true where the value is missing).
struct NullableColumn {
    explicit NullableColumn(ColumnBlock& block) : values(block), mask(block) {}

    void set(std::size_t i, const std::optional<int>& value)
    {
        values.at[i] = static_cast<std::int16_t>(value.value_or(0));
        mask.at[i] = !value;
    }

    py::tuple pair() const { return py::make_tuple(values.array, mask.array); }

    Plain<std::int16_t> values;
    Plain<bool> mask;
};

// The names decoding gives, each once, in the order of their first code.
std::vector<std::string> countyCategories()
{
    std::vector<std::string> names;
    for (int code = 0; code < 100; ++code)
        if (const auto name = cnp_python::countyName(code))
            if (std::find(names.begin(), names.end(), *name) == names.end())
                names.emplace_back(*name);
    return names;
}

// Category codes of the county name of each code 0 to 99: its place among
// countyCategories(), -1 for a code without name.
std::vector<std::int8_t> countyCategoryByCode()
{
    const std::vector<std::string> names = countyCategories();
    std::vector<std::int8_t> byCode(100, -1);
    for (int code = 0; code < 100; ++code)
        if (const auto name = cnp_python::countyName(code))
            byCode[static_cast<std::size_t>(code)] =
                static_cast<std::int8_t>(std::find(names.begin(), names.end(), *name) - names.begin());
    return byCode;
}

// A reason as a Python string; a reason quotes a text, whose bytes may not
// be UTF-8.
py::object wordsOf(std::string_view reason)
{
    PyObject* words = PyUnicode_DecodeUTF8(reason.data(), static_cast<Py_ssize_t>(reason.size()), "replace");
    if (!words)
        throw py::error_already_set();
    return py::reinterpret_steal<py::object>(words);
}

// The reasons of one column, a string object made once for each reason that
// recurs: a column repeats few reasons ("control digit is 5, expected 4"),
// and a string object made per row costs more than judging the row. The
// reasons last made are kept in a small table, each in the slot its key
// picks; a search in a table of every reason cost more than it saved.
//
// A reason worded from the facts alone is looked up by its number
// (cnp_python::reasonKey), so that a row whose reason is in the table costs a
// multiply and a compare, not the words and their hash; the words are made
// only when a key takes a slot. A reason that quotes the text is looked up
// by its words.
class ReasonStrings {
public:
    // A new reference to the string of the reason of this invalid text.
    PyObject* get(const cnp::Check& check, std::string_view text)
    {
        const std::uint64_t key = cnp_python::reasonKey(check);
        if (key == 0)
            return byWords(cnp_python::reason(text));
        KeySlot& slot = keySlots[(key * 0x9E3779B97F4A7C15u) >> (64 - keySlotBits)];
        if (slot.key != key) {
            slot.words = wordsOf(cnp_python::reason(text));
            slot.key = key;
        }
        return py::object(slot.words).release().ptr();
    }

private:
    PyObject* byWords(const std::string& reason)
    {
        WordSlot& slot = wordSlots[std::hash<std::string_view>{}(reason) % wordSlots.size()];
        if (!slot.words || slot.text != reason) {
            slot.words = wordsOf(reason);
            slot.text = reason;
        }
        return py::object(slot.words).release().ptr();
    }

    struct KeySlot {
        std::uint64_t key = 0;
        py::object words;
    };
    struct WordSlot {
        std::string text;
        py::object words;
    };
    static constexpr int keySlotBits = 12;
    std::vector<KeySlot> keySlots = std::vector<KeySlot>(std::size_t{1} << keySlotBits);
    std::vector<WordSlot> wordSlots = std::vector<WordSlot>(1024);
};

// Every column of decode_many as numpy arrays; cnp/__init__.py makes the
// pandas columns of them without copying.
py::dict decodeMany(py::handle values, py::tuple markers)
{
    Column::requireColumn(values);
    Column column(values, std::move(markers));
    const std::size_t size = column.size();
    static const std::vector<std::int8_t> countyCategory = countyCategoryByCode();
    constexpr std::int64_t nanosecondsPerDay = 86'400'000'000'000;
    constexpr std::int64_t notATime = INT64_MIN;

    // valid and its mask, sex and county; birth_date; seven numbers, each
    // with its mask.
    constexpr std::size_t numbers = 7;
    ColumnBlock block(size, 2 * sizeof(bool) + 2 * sizeof(std::int8_t) + sizeof(std::int64_t) +
                                numbers * (sizeof(std::int16_t) + sizeof(bool)),
                      4 + 1 + 2 * numbers);
    Plain<bool> valid(block), validMissing(block);
    // A new object array holds null pointers, which numpy's release of the
    // array skips: each row puts its reason or None in once, and a column
    // given up half-way by a TypeError is released whole.
    py::array reasonColumn(py::dtype("O"), std::vector<py::ssize_t>{static_cast<py::ssize_t>(size)});
    PyObject** reasonSlots = static_cast<PyObject**>(reasonColumn.mutable_data());
    Plain<std::int8_t> sex(block), county(block);
    Plain<std::int64_t> birth(block);
    NullableColumn year(block), yearOfCentury(block), monthNumber(block), day(block), countyCode(block),
        registry(block), control(block);

    auto noFields = [&](std::size_t i) {
        sex.at[i] = county.at[i] = -1;
        birth.at[i] = notATime;
        for (NullableColumn* field : {&year, &yearOfCentury, &monthNumber, &day, &countyCode, &registry, &control})
            field->set(i, std::nullopt);
    };
    auto missing = [&](std::size_t i) {
        reasonSlots[i] = py::none().release().ptr();
        valid.at[i] = false;
        validMissing.at[i] = true;
        noFields(i);
    };
    ReasonStrings reasons;
    auto visit = [&](std::size_t i, std::string_view text) {
        const cnp::Decoded decoded = cnp_python::decode(text);
        valid.at[i] = decoded.valid();
        validMissing.at[i] = false;
        reasonSlots[i] = decoded.valid() ? py::none().release().ptr() : reasons.get(decoded.check, text);
        if (!decoded.fields) {
            noFields(i);
            return;
        }
        const cnp::Fields& fields = *decoded.fields;
        sex.at[i] = fields.sex ? static_cast<std::int8_t>(*fields.sex == cnp::Sex::male ? 0 : 1) : -1;
        birth.at[i] = fields.birthDate ? cnp_python::daysSince1970(*fields.birthDate) * nanosecondsPerDay : notATime;
        county.at[i] = countyCategory[static_cast<std::size_t>(fields.countyCode)];
        year.set(i, fields.year);
        monthNumber.set(i, fields.month);
        day.set(i, fields.day);
        countyCode.set(i, fields.countyCode);
        registry.set(i, fields.registryNumber);
        control.set(i, fields.controlDigit);
        yearOfCentury.set(i, fields.yearOfCentury);
    };
    column.walk(visit, missing);

    py::dict columns;
    columns["valid"] = py::make_tuple(valid.array, validMissing.array);
    columns["reason"] = reasonColumn;
    columns["sex"] = sex.array;
    columns["birth_date"] = birth.array;
    columns["year"] = year.pair();
    columns["month"] = monthNumber.pair();
    columns["day"] = day.pair();
    columns["county_code"] = countyCode.pair();
    columns["county"] = county.array;
    columns["registry_number"] = registry.pair();
    columns["control_digit"] = control.pair();
    columns["year_of_century"] = yearOfCentury.pair();
    return columns;
}

// The library's generators of one seed. The package pickles them as their
// state, the library's text of each stream's options and position.
class PyGenerator {
public:
    explicit PyGenerator(const std::string& seed) : generator(seed) {}
    explicit PyGenerator(cnp_python::Generator restored) : generator(std::move(restored)) {}

    // `count` CNPs of the options (texts by the library's names), as a list
    // of str, each taking bytesPerCNP bytes of the caller's.
    py::list generate(const std::string& count, const cnp_python::OptionTexts& options, bool unique,
                      std::uint64_t bytesPerCNP)
    {
        const std::uint64_t made = generator.prepare(count, options, unique, bytesPerCNP);
        if (made > static_cast<std::uint64_t>(PY_SSIZE_T_MAX))
            throw std::length_error("more CNPs than a list holds");
        py::list list(static_cast<py::ssize_t>(made));
        constexpr std::size_t chunk = 4096;
        char digits[chunk * cnp_python::cnpDigits];
        for (std::uint64_t at = 0; at < made; at += chunk) {
            const auto size = static_cast<std::size_t>(std::min<std::uint64_t>(chunk, made - at));
            generator.next(size, digits);
            for (std::size_t i = 0; i < size; ++i) {
                PyObject* text = PyUnicode_FromStringAndSize(digits + i * cnp_python::cnpDigits,
                                                             static_cast<Py_ssize_t>(cnp_python::cnpDigits));
                if (!text)
                    throw py::error_already_set();
                PyList_SET_ITEM(list.ptr(), static_cast<Py_ssize_t>(at + i), text);
            }
        }
        return list;
    }

    std::string state() const { return generator.state(); }

private:
    cnp_python::Generator generator;
};

// Runs a per-value call for CPython: an error becomes the Python exception
// it names, and nullptr.
template <PyObject* (*call)(PyObject*)>
PyObject* asMethod(PyObject*, PyObject* value)
{
    try {
        return call(value);
    } catch (py::error_already_set& error) {
        error.restore();
    } catch (py::builtin_exception& error) {
        error.set_error();
    } catch (const std::exception& error) {
        PyErr_SetString(PyExc_RuntimeError, error.what());
    }
    return nullptr;
}

PyObject* isValidOf(PyObject* value)
{
    TextOf reader;
    return PyBool_FromLong(cnp_python::isValid(textArgument(reader, value, "cnp")));
}

PyObject* reasonOfValue(PyObject* value)
{
    TextOf reader;
    return reasonOf(textArgument(reader, value, "cnp")).release().ptr();
}

PyObject* compactOf(PyObject* value)
{
    TextOf reader;
    const std::string compacted = cnp_python::compact(textArgument(reader, value, "cnp"));
    const auto size = static_cast<Py_ssize_t>(compacted.size());
    if (PyBytes_Check(value))
        return PyBytes_FromStringAndSize(compacted.data(), size);
    return PyUnicode_DecodeUTF8(compacted.data(), size, "surrogateescape");
}

PyMethodDef perValueMethods[] = {
    {"is_valid", asMethod<isValidOf>, METH_O,
     R"(is_valid(cnp, /)
--

Whether the text is a valid CNP, judged as given.

>>> is_valid("1800101221144")
True
>>> is_valid("1800101221145")
False
)"},
    {"reason", asMethod<reasonOfValue>, METH_O,
     R"(reason(cnp, /)
--

Why the text is not a valid CNP, as `cnp validate` writes it; None when valid.

>>> reason("1800101221145")
'control digit is 5, expected 4'
>>> reason("1800101221144") is None
True
)"},
    {"compact", asMethod<compactOf>, METH_O,
     R"(compact(cnp, /)
--

The text without the separators people put between its digits.

>>> compact("1 800101-221144")
'1800101221144'
)"},
    {nullptr, nullptr, 0, nullptr},
};

}  // namespace

PYBIND11_MODULE(_cnp, m)
{
    m.doc() = "The compiled calls of the cnp module; use them through `import cnp`.";

    // Per-value calls through CPython's own calling convention (METH_O):
    // pybind11's dispatch costs several times the work of a call to
    // is_valid, the plain C API a fraction of it (docs/performance.md).
    if (PyModule_AddFunctions(m.ptr(), perValueMethods) != 0)
        throw py::error_already_set();
    m.def("check", &checkOf, py::arg("cnp"),
          "The first rule the text breaks and its facts as a tuple, or None when valid.");
    m.def("decode_fields", &decodeOne, py::arg("cnp"), "The fields of cnp.Decoded as a tuple.");
    m.def(
        "control_digit_of",
        [](const std::string& twelve) { return cnp_python::controlDigit(twelve).value_or(-1); }, py::arg("first12"),
        "The control digit of twelve ASCII digits (checked by the caller).");
    m.def("county_name", &countyNameOrNone, py::arg("code"),
          R"(The name of the county with this code, or None for a code without county.

>>> county_name(12)
'Cluj'
>>> county_name(49) is None
True
)");
    m.def("county_categories", &countyCategories,
          "The names decoding gives, each once, in the order of their first code.");
    m.def("fault_names", &cnp_python::faultNames, "The library's faults in its order, 'none' first.");
    m.def("is_valid_many", &isValidMany, py::arg("values"), py::arg("missing_markers"),
          "Verdicts of a whole column; a missing value is False.");
    m.def("decode_many", &decodeMany, py::arg("values"), py::arg("missing_markers"),
          "Every decoded field of a whole column as numpy arrays.");

    // A refused option: args (option, value, refusal), for the package to
    // name the option as the caller gave it.
    static py::exception<cnp_python::Refused> optionError(m, "OptionError", PyExc_ValueError);
    py::register_exception_translator([](std::exception_ptr raised) {
        try {
            if (raised)
                std::rethrow_exception(raised);
        } catch (const cnp_python::Refused& refused) {
            PyErr_SetObject(optionError.ptr(),
                            py::make_tuple(refused.option, refused.value, refused.refusal).ptr());
        }
    });
    py::class_<PyGenerator>(m, "Generator")
        .def(py::init<const std::string&>(), py::arg("seed"))
        .def("generate", &PyGenerator::generate, py::arg("count"), py::arg("options"), py::arg("unique"),
             py::arg("bytes_per_cnp"),
             "count CNPs of the options (texts by the library's names); what is not given is drawn.")
        .def("state", &PyGenerator::state, "The library's text of each stream's options and position.")
        .def_static(
            "restored",
            [](const std::string& state) { return PyGenerator(cnp_python::Generator::restored(state)); },
            py::arg("state"), "The generators of a state(), each stream where it stood.");
}
