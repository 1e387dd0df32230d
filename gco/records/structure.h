#pragma once
// Product structure records: DESIGN, DETAIL (also GROUP) and DITTO.
