// Registration of the formwork's classes with the host.
#pragma once

/// Registers the owner of drawing pieces, the formwork, the formwork cut
/// and the polyline piece, parents first, as the product's formwork module
/// does when it loads. The core's bases must be registered first
/// (registerCoreClasses). A class registered already is left as it is.
void registerFormworkClasses();
