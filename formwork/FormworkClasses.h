// Registration of the formwork's classes with the host.
#pragma once

/// Registers the owner of embedded drawing entities, the formwork, the
/// formwork cut, the shared polyline, the shared line, arc, circle and
/// ellipse, and the 2D formwork image, parents first, as the product's
/// formwork module does when it loads. The core's bases must be registered first
/// (registerCoreClasses). A class registered already is left as it is.
void registerFormworkClasses();
