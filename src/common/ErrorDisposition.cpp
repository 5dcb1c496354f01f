/*
 * Rethrows the held exception and lets the first matching handler decide whether it is shown and
 * with which text. The order of the handlers matters: out_of_range and bad_alloc must stand before
 * std::exception, their base, or they would get its treatment.
 */
#include "common/ErrorDisposition.h"

#include "common/Typen.h"

#include <new>
#include <stdexcept>

TErrorDisposition ClassifyError(std::exception_ptr error) noexcept
{
    TErrorDisposition d;
    try {
        if (error)
            std::rethrow_exception(error);
        // Reached only with a null pointer: nothing to show, empty text.
        d.Show = false;
    } catch (const ERangeError& e) {
        d = {false, e.message()};
    } catch (const EListError& e) {
        d = {false, e.message()};
    } catch (const EKartovia& e) {
        d = {true, e.message()};
    } catch (const std::out_of_range& e) {
        // Index errors of the standard containers count as the list errors of the display rule.
        d = {false, QString::fromUtf8(e.what())};
    } catch (const std::bad_alloc&) {
        d = {true, QStringLiteral("Out of memory.")};
    } catch (const std::exception& e) {
        d = {true, QString::fromUtf8(e.what())};
    } catch (...) {
        d = {true, QStringLiteral("Unknown error.")};
    }
    return d;
}
